// Long polylines are stroked by the layer's own coverage raster; its picture must match what
// Cairo's stroker draws for the same path, options, transform and clip.

#include "TestGraphics.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <functional>
#include <random>
#include <vector>

using namespace lumenfold::test;

namespace
{
using Points = std::vector<std::vector<std::pair<float, float>>>;

/** A control that draws by a function. */
struct Drawer : IControl
{
    std::function<void (IGraphics&)> body;
    using IControl::IControl;
    void Draw (IGraphics& g) override { body (g); }
};

struct Comparison
{
    long inked = 0;        // pixels Cairo covers at all
    long strayPixels = 0;  // drawn (alpha > 64) where Cairo draws nothing
    long holes = 0;        // below 250 where Cairo covers in full
    double inkRatio = 0.0; // total alpha drawn over Cairo's
    int maxDifference = 0; // largest difference of alpha from Cairo's
};

/** A translation of the points from the from-th on (counted over all subpaths). */
struct Shift
{
    std::size_t from = SIZE_MAX;
    float x = 0.f;
    float y = 0.f;
};

/** The path as subpaths of points (units), stroked black at scale through the layer and
 *  through Cairo directly, both clipped to clip; the alpha channels compared. */
Comparison compare (Points const& subpaths, bool closed, IStrokeOptions const& options,
                    float thickness, float scale, IRECT const& clip, Shift const& shift = {})
{
    FakeDelegate delegate;
    IGraphicsCairo g (delegate, 120, 80, 60, scale);
    auto* control = new Drawer (clip);
    control->body = [&] (IGraphics& gr)
    {
        gr.PathClear();
        std::size_t n = 0;
        auto const shiftAt = [&]
        {
            if (n++ != shift.from)
                return;
            gr.PathTransformSave();
            gr.PathTransformTranslate (shift.x, shift.y);
        };
        for (auto const& sub : subpaths)
        {
            shiftAt();
            gr.PathMoveTo (sub[0].first, sub[0].second);
            for (std::size_t i = 1; i < sub.size(); ++i)
            {
                shiftAt();
                gr.PathLineTo (sub[i].first, sub[i].second);
            }
            if (closed)
                gr.PathClose();
        }
        gr.PathStroke (IPattern (COLOR_BLACK), thickness, options, nullptr);
        if (n > shift.from)
            gr.PathTransformRestore();
    };
    g.AttachControl (control);
    g.OnFrame();

    auto const w = g.WidthPixels();
    auto const h = g.HeightPixels();
    cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create (surface);
    cairo_scale (cr, scale, scale);
    cairo_set_antialias (cr, CAIRO_ANTIALIAS_GOOD);
    auto const pixelClip = clip.GetPixelAligned (scale);
    cairo_rectangle (cr, pixelClip.L, pixelClip.T, pixelClip.W(), pixelClip.H());
    cairo_clip (cr);
    std::size_t n = 0;
    for (auto const& sub : subpaths)
        for (std::size_t i = 0; i < sub.size(); ++i)
        {
            if (n++ == shift.from)
                cairo_translate (cr, shift.x, shift.y);
            if (i == 0)
                cairo_move_to (cr, sub[0].first, sub[0].second);
            else
                cairo_line_to (cr, sub[i].first, sub[i].second);
            if (closed && i + 1 == sub.size())
                cairo_close_path (cr);
        }
    cairo_set_line_width (cr, thickness);
    cairo_set_miter_limit (cr, options.mMiterLimit);
    cairo_set_line_cap (cr, options.mCapOption == ELineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                                   : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join (cr, options.mJoinOption == ELineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                     : CAIRO_LINE_JOIN_MITER);
    cairo_set_source_rgba (cr, 0, 0, 0, 1);
    cairo_stroke (cr);
    cairo_surface_flush (surface);
    Comparison result;
    double drawnInk = 0.0;
    double referenceInk = 0.0;
    auto const* data = cairo_image_surface_get_data (surface);
    auto const stride = cairo_image_surface_get_stride (surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto const reference = int (data[y * stride + 4 * x + 3]); // alpha, little-endian
            auto const drawn = g.GetPixel (x, y).A;
            result.inked += reference > 0 ? 1 : 0;
            result.strayPixels += reference == 0 && drawn > 64 ? 1 : 0;
            result.holes += reference == 255 && drawn < 250 ? 1 : 0;
            result.maxDifference = std::max (result.maxDifference, std::abs (drawn - reference));
            drawnInk += drawn;
            referenceInk += reference;
        }
    result.inkRatio = drawnInk / referenceInk;
    cairo_destroy (cr);
    cairo_surface_destroy (surface);
    return result;
}

/** The oscilloscope's subpaths over 100 units from x = 10: per point a vertical line from its
 *  low to its high and the links to the previous point's extremes. Each subpath starts where
 *  the one before ended its first link, as the oscilloscope draws them; unless shared is false,
 *  when the previous point's x is computed anew and may differ in its last bit. */
Points zigzag (std::vector<float> const& low, std::vector<float> const& high, bool shared = true)
{
    Points subpaths;
    auto const count = low.size();
    auto const step = 100.f / float (count - 1);
    for (std::size_t i = 1; i < count; ++i)
    {
        auto const x = 10.f + float (i) * step;
        auto const previous = shared ? 10.f + float (i - 1) * step : x - step;
        subpaths.push_back (
            {{x, low[i]}, {previous, low[i - 1]}, {previous, high[i - 1]}, {x, high[i]}});
    }
    return subpaths;
}

/** A trace as the oscilloscope draws it: per point a vertical line and the links to its
 *  neighbours' extremes, over 100 x 60 units. */
Points trace (unsigned seed, bool shared = true)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> jitter (-6.f, 6.f);
    constexpr int Count = 200;
    std::vector<float> low (Count), high (Count);
    for (int i = 0; i < Count; ++i)
    {
        high[i] = 30.f - 15.f * std::sin (float (i) * 0.07f) + jitter (rng);
        low[i] = high[i] + 8.f + std::abs (jitter (rng));
    }
    return zigzag (low, high, shared);
}

/** 200 points that leap between the area's top and bottom: every other point spans a few
 *  units at one edge, the others a single level at the other, ending on a leap. upsideDown
 *  swaps each point's low and high. */
Points leaps (bool upsideDown)
{
    constexpr int Count = 199;
    std::vector<float> low (Count), high (Count);
    for (int i = 0; i < Count; ++i)
    {
        auto const up = (i / 3) % 2 == 0;
        high[i] = up ? 8.f + float (i % 7) : 66.f;
        low[i] = up ? high[i] + 3.f : 66.f;
        if (upsideDown)
            std::swap (low[i], high[i]);
    }
    return zigzag (low, high);
}

/** A trace of 800 points (an eighth of a unit apart) in eight stretches with steps between
 *  them. The first rests flat (each point's extremes equal, as in silence) on the clip's top
 *  edge, the last flat on its bottom edge; the others span 1.5 to 2.7 units. */
Points flatTrace()
{
    constexpr int Count = 800;
    std::vector<float> low (Count), high (Count);
    for (int i = 0; i < Count; ++i)
    {
        auto const stretch = i / 100;
        auto const level = stretch == 0   ? 20.2f
                           : stretch == 7 ? 69.6f
                                          : 30.f + 4.3f * float (stretch);
        high[i] = level;
        low[i] = stretch == 0 || stretch == 7 ? level : level + 1.5f + 0.3f * float (i % 5);
    }
    return zigzag (low, high);
}

/** Silence: 600 points whose extremes are equal, on one level across the area. */
Points silentTrace()
{
    constexpr int Count = 600;
    std::vector<float> level (Count, 40.3f);
    return zigzag (level, level);
}

/** A closed star of 200 points around (60, 40). */
Points star()
{
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 200; ++i)
    {
        auto const a = float (i) * 2.f * 3.14159265f / 200.f;
        auto const r = i % 2 ? 30.f : 26.f;
        points.emplace_back (60.f + r * std::cos (a), 40.f + r * std::sin (a));
    }
    return {points};
}

IStrokeOptions options (ELineCap cap, ELineJoin join, float miterLimit)
{
    IStrokeOptions o;
    o.mCapOption = cap;
    o.mJoinOption = join;
    o.mMiterLimit = miterLimit;
    return o;
}
} // namespace

struct StrokeCase
{
    const char* name;
    std::function<Points()> path;
    bool closed;
    IStrokeOptions options;
    float thickness;
    float scale;
    IRECT clip;
    // Drawn as a trace, the union of its parts as Cairo's (no summed overlaps): no pixel more
    // than this off Cairo's; negative for other paths.
    int maxDifference = -1;
    // A transform changed while the path was added.
    Shift shift{};
};

class PolylineStroke : public ::testing::TestWithParam<StrokeCase>
{
};

TEST_P (PolylineStroke, MatchesCairosStroker)
{
    auto const& c = GetParam();
    auto const r = compare (c.path(), c.closed, c.options, c.thickness, c.scale, c.clip, c.shift);
    ASSERT_GT (r.inked, 500) << "the stroke shows";
    // The same shape: nothing where Cairo draws nothing, full where Cairo is full.
    EXPECT_EQ (r.strayPixels, 0);
    EXPECT_EQ (r.holes, 0);
    if (c.maxDifference >= 0)
    {
        // Traces: the same union, sampled across the columns where Cairo samples down the
        // rows. Where a line's butt end meets a vertical after a leap, the small notch between
        // them fills in.
        EXPECT_NEAR (r.inkRatio, 1.0, 0.01);
        EXPECT_LE (r.maxDifference, c.maxDifference);
    }
    else
    {
        // Overlapping parts merge by their summed coverage, so edges where thin lines overlap
        // come out a little darker than Cairo's union, never lighter.
        EXPECT_GT (r.inkRatio, 0.98);
        EXPECT_LT (r.inkRatio, 1.15);
    }
    RecordProperty ("inkRatio", std::to_string (r.inkRatio));
    RecordProperty ("maxDifference", std::to_string (r.maxDifference));
}

INSTANTIATE_TEST_SUITE_P (
    Paths, PolylineStroke,
    ::testing::Values (StrokeCase{"TraceAtScale1",
                                  [] { return trace (1); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  1.f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  40},
                       StrokeCase{"TraceAtScale2Clipped",
                                  [] { return trace (2); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  2.f,
                                  {30.f, 10.f, 90.f, 70.f},
                                  40},
                       StrokeCase{"StarMitred",
                                  star,
                                  true,
                                  options (ELineCap::Butt, ELineJoin::Miter, 10.f),
                                  2.f,
                                  1.f,
                                  {0.f, 0.f, 120.f, 80.f}},
                       StrokeCase{"StarBevelled",
                                  star,
                                  true,
                                  options (ELineCap::Butt, ELineJoin::Bevel, 10.f),
                                  3.f,
                                  1.5f,
                                  {0.f, 0.f, 120.f, 80.f}},
                       StrokeCase{"FlatTraceOnTheClipsEdges",
                                  flatTrace,
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  2.f,
                                  {0.f, 20.f, 120.f, 70.f},
                                  40},
                       StrokeCase{"SilentTrace",
                                  silentTrace,
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  2.f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  40},
                       StrokeCase{"TraceOfSeparatePoints",
                                  [] { return trace (1, false); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  1.f,
                                  {0.f, 0.f, 120.f, 80.f}},
                       StrokeCase{"Leaps",
                                  [] { return leaps (false); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  1.f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  64},
                       StrokeCase{"LeapsUpsideDownAtScale2",
                                  [] { return leaps (true); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  2.f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  64},
                       StrokeCase{"LeapsBevelledAtScale115",
                                  [] { return leaps (false); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Bevel, 1.4142135f),
                                  1.f,
                                  1.15f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  64},
                       // Points keep the transform they were added under.
                       StrokeCase{"StarShiftedHalfway",
                                  star,
                                  true,
                                  options (ELineCap::Butt, ELineJoin::Miter, 10.f),
                                  2.f,
                                  1.5f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  -1,
                                  {100, 7.f, -4.f}},
                       StrokeCase{"TraceShiftedHalfway",
                                  [] { return trace (4); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  1.f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  -1,
                                  {400, 0.f, 9.f}},
                       StrokeCase{"TraceUnderARenewedTransform",
                                  [] { return trace (1); },
                                  false,
                                  options (ELineCap::Butt, ELineJoin::Miter, 1.4142135f),
                                  1.f,
                                  1.f,
                                  {0.f, 0.f, 120.f, 80.f},
                                  40,
                                  {401, 0.f, 0.f}},
                       StrokeCase{"TraceWithSquareCaps",
                                  [] { return trace (3); },
                                  false,
                                  options (ELineCap::Square, ELineJoin::Bevel, 4.f),
                                  1.5f,
                                  1.f,
                                  {0.f, 0.f, 120.f, 80.f}}),
    [] (auto const& info) { return std::string (info.param.name); });

namespace
{
/** The pixels of body drawn at scale 1.5 over the whole area. */
std::vector<IColor> picture (std::function<void (IGraphics&)> const& body)
{
    FakeDelegate delegate;
    IGraphicsCairo g (delegate, 120, 80, 60, 1.5f);
    auto* control = new Drawer (IRECT (0.f, 0.f, 120.f, 80.f));
    control->body = body;
    g.AttachControl (control);
    g.OnFrame();
    std::vector<IColor> pixels;
    for (int y = 0; y < g.HeightPixels(); ++y)
        for (int x = 0; x < g.WidthPixels(); ++x)
            pixels.push_back (g.GetPixel (x, y));
    return pixels;
}

void addStar (IGraphics& g, bool closed)
{
    auto const points = star().front();
    g.PathMoveTo (points[0].first, points[0].second);
    for (std::size_t i = 1; i < points.size(); ++i)
        g.PathLineTo (points[i].first, points[i].second);
    if (closed)
        g.PathClose();
}
} // namespace

// A close where the path has no current point changes nothing, as in Cairo: first in a path,
// and after a fill that kept the path (which closed it) went to Cairo.
TEST (PolylineStrokeClose, WithoutACurrentPointChangesNothing)
{
    auto const stroke = [] (IGraphics& g) {
        g.PathStroke (IPattern (COLOR_BLACK), 2.f,
                      options (ELineCap::Butt, ELineJoin::Miter, 10.f));
    };
    auto const plain = picture (
        [&] (IGraphics& g)
        {
            addStar (g, true);
            stroke (g);
        });
    EXPECT_EQ (picture (
                   [&] (IGraphics& g)
                   {
                       g.PathClose();
                       addStar (g, true);
                       stroke (g);
                   }),
               plain);
    auto const filled = [&] (bool closeAfterFill)
    {
        return picture (
            [&] (IGraphics& g)
            {
                addStar (g, ! closeAfterFill);
                g.PathFill (IPattern (COLOR_WHITE), IFillOptions (true));
                if (closeAfterFill)
                    g.PathClose();
                stroke (g);
            });
    };
    EXPECT_EQ (filled (true), filled (false));
}
