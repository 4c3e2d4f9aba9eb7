// Lines along an axis are blended straight into the image; the picture must be Cairo's stroke
// of the same line (its exact area coverage, where Cairo's own rounds the partly covered rows
// and columns a little), over what lies beneath, inside the clip.

#include "TestGraphics.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

using namespace lumenfold::test;

namespace
{
// Draws one straight line twice, through IGraphicsCairo and with plain Cairo calls, and compares
// the two images pixel by pixel. A LineCase holds the geometry, colour, weight and clip that both
// drawings share. compare() renders both and sums the deviations in a Difference, which the
// parameterised test then holds against its limits. The background has to be the same in both
// images, because a pixel counts as changed when it differs from that colour.
struct LineCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // characters GoogleTest accepts there.
    const char* name;
    float x1, y1, x2, y2;
    // In layout units, like the coordinates: a thickness of 1 at scale 2 is two pixels wide.
    float thickness;
    float scale;
    // compare() maps Square to Cairo's square cap and any other value to a butt cap, so a new kind
    // of cap needs its own mapping there.
    ELineCap cap;
    IColor colour;
    // Multiplies the colour's alpha. An alpha of 128 with a weight of 0.6 paints at 128 / 255 *
    // 0.6, about 0.30.
    float weight; // the blend's
    // Serves as the control's rectangle on one side and, aligned to whole pixels, as Cairo's clip
    // on the other.
    IRECT clip;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LineCase. Failures then show the case's name instead of its raw bytes.
void PrintTo (LineCase const& c, std::ostream* os) { *os << c.name; }

// A pixel outside the clip counts only in outside; the other fields cover pixels inside it.
// wholeUnequal stays 0 for translucent or weighted lines, as the check behind it is skipped for
// them.
struct Difference
{
    int largest = 0;       // largest difference of a channel
    long changed = 0;      // pixels Cairo changes
    long stray = 0;        // pixels changed where Cairo changes nothing
    long untouched = 0;    // pixels Cairo changes and the layer leaves
    long wholeUnequal = 0; // pixels Cairo covers in full, drawn otherwise
    long outside = 0;      // pixels outside the clip that differ from Cairo's (untouched)
};

// Opaque on purpose: Cairo stores premultiplied colour, and with an alpha of 255 the stored bytes
// equal the plain ones, so they can be compared directly. A line in this same colour would count
// as no change at all.
constexpr IColor Background (255, 40, 90, 160);

// Both images are made at the same pixel size. The control's drawing is read back with GetPixel,
// Cairo's straight from the surface memory.
Difference compare (LineCase const& c)
{
    FakeDelegate delegate;
    IGraphicsCairo g (delegate, 60, 40, 60, c.scale);
    // Its rectangle is the case's clip, so a line that runs past the rectangle, such as one from y
    // = -5 to 50, has to be cut by the graphics and not by the control.
    struct Liner : IControl
    {
        LineCase line;
        Liner (IRECT const& r, LineCase const& l)
            : IControl (r)
            , line (l)
        {
        }
        void Draw (IGraphics& gr) override
        {
            gr.FillRect (Background, gr.GetBounds());
            // The weight travels in the blend and not in the colour, so the stroke has to combine
            // it with the colour's alpha itself.
            IBlend const blend (EBlend::Default, line.weight);
            IStrokeOptions options;
            options.mCapOption = line.cap;
            gr.PathClear();
            gr.PathMoveTo (line.x1, line.y1);
            gr.PathLineTo (line.x2, line.y2);
            gr.PathStroke (IPattern (line.colour), line.thickness, options, &blend);
        }
    };
    // The graphics takes ownership of the control, hence no delete here.
    g.AttachControl (new Liner (c.clip, c));
    g.OnFrame();

    // Cairo on its own: the same background and line, clipped alike.
    auto const w = g.WidthPixels();
    auto const h = g.HeightPixels();
    cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create (surface);
    // Aligned at the draw scale, so the clip's edges fall on whole pixels and Cairo leaves no
    // partly clipped pixels along them.
    auto const pixelClip = c.clip.GetPixelAligned (c.scale);
    // Set before the clip, the path and the stroke, so that all of them, the line width included,
    // are given in layout units as in Draw().
    cairo_scale (cr, c.scale, c.scale);
    cairo_rectangle (cr, pixelClip.L, pixelClip.T, pixelClip.W(), pixelClip.H());
    // Has to come before the paint. Pixels outside the clip then keep the zero bytes of a new
    // image surface, and the drawn layer must be just as empty there.
    cairo_clip (cr);
    cairo_set_source_rgba (cr, Background.Rf(), Background.Gf(), Background.Bf(), 1.0);
    cairo_paint (cr);
    cairo_move_to (cr, c.x1, c.y1);
    cairo_line_to (cr, c.x2, c.y2);
    cairo_set_line_width (cr, c.thickness);
    cairo_set_line_cap (cr,
                        c.cap == ELineCap::Square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
    // Cairo has no separate blend weight, so it is multiplied into the source's alpha.
    cairo_set_source_rgba (cr, c.colour.Rf(), c.colour.Gf(), c.colour.Bf(),
                           c.colour.Af() * c.weight);
    cairo_stroke (cr);
    // Pending drawing must reach the memory before the bytes are read.
    cairo_surface_flush (surface);

    Difference d;
    auto const* data = cairo_image_surface_get_data (surface);
    auto const stride = cairo_image_surface_get_stride (surface);
    // Compares in pixels with half-open bounds: a clip from 10 to 40 at scale 1 takes in columns
    // 10 to 39.
    auto const inClip = [&] (int x, int y)
    {
        return float (x) >= pixelClip.L * c.scale && float (x) < pixelClip.R * c.scale &&
               float (y) >= pixelClip.T * c.scale && float (y) < pixelClip.B * c.scale;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto const* p = data + y * stride + 4 * x;
            // ARGB32 is a native-endian 32-bit word, so on a little-endian machine the bytes lie
            // as blue, green, red, alpha. IColor takes alpha first.
            IColor const reference (p[3], p[2], p[1], p[0]);
            auto const drawn = g.GetPixel (x, y);
            if (! inClip (x, y))
            {
                d.outside += drawn != reference ? 1 : 0;
                // The checks below compare with Background, which was never painted out here.
                continue;
            }
            auto const referenceChanged = reference != Background;
            auto const drawnChanged = drawn != Background;
            d.changed += referenceChanged ? 1 : 0;
            // Stray and untouched are kept apart from the channel difference, since a faint pixel
            // too many or too few could pass within that tolerance.
            d.stray += ! referenceChanged && drawnChanged ? 1 : 0;
            d.untouched += referenceChanged && ! drawnChanged ? 1 : 0;
            d.largest = std::max (
                {d.largest, std::abs (reference.R - drawn.R), std::abs (reference.G - drawn.G),
                 std::abs (reference.B - drawn.B), std::abs (reference.A - drawn.A)});
        }
    // Pixels the line covers in full: drawn exactly as Cairo draws them.
    IColor const pure (255, c.colour.R, c.colour.G, c.colour.B);
    // Only an opaque line of full weight leaves its pure colour on a covered pixel; any other
    // mixes with the background. HorizontalOnAPixel runs at y = 12.5 with thickness 1, so it fills
    // row 12 exactly and its pixels must equal the colour.
    if (c.colour.A == 255 && c.weight == 1.f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                auto const* p = data + y * stride + 4 * x;
                IColor const reference (p[3], p[2], p[1], p[0]);
                if (inClip (x, y) && reference == pure && g.GetPixel (x, y) != pure)
                    ++d.wholeUnequal;
            }
    cairo_destroy (cr);
    cairo_surface_destroy (surface);
    return d;
}

class AxisLine : public ::testing::TestWithParam<LineCase>
{
};
} // namespace

TEST_P (AxisLine, IsCairosStroke)
{
    auto const d = compare (GetParam());
    // Without this an empty drawing on both sides would pass every check below.
    // CutToOneColumnByTheClip shows one column over rows 8 to 29, which is 22 pixels and just
    // enough.
    ASSERT_GT (d.changed, 20) << "the line shows";
    EXPECT_EQ (d.stray, 0);
    EXPECT_EQ (d.untouched, 0);
    EXPECT_EQ (d.wholeUnequal, 0);
    EXPECT_EQ (d.outside, 0);
    // Cairo rounds partly covered rows and columns to its own sampling, by up to about 3 %.
    EXPECT_LE (d.largest, 10);
}

// Positions are chosen for how they split over pixels. At x = 20.4 a line of thickness 1 spans
// 19.9 to 20.9, covering column 19 by 0.1 and column 20 by 0.9. At 19.7 with thickness 3.2 it
// spans 18.1 to 21.3, touching four columns, two of them in full. At 39.8 it spans 39.3 to 40.3,
// and the clip ending at 40 leaves only column 39. At scale 2, y = 20.1 becomes 39.2 to 41.2 in
// pixels, and square caps add half a thickness at both ends.
INSTANTIATE_TEST_SUITE_P (Lines, AxisLine,
                          ::testing::Values (LineCase{"VerticalBetweenColumns",
                                                      20.4f,
                                                      2.f,
                                                      20.4f,
                                                      37.f,
                                                      1.f,
                                                      1.f,
                                                      ELineCap::Butt,
                                                      IColor (255, 230, 230, 230),
                                                      1.f,
                                                      {0.f, 0.f, 60.f, 40.f}},
                                             LineCase{"HorizontalOnAPixel",
                                                      3.f,
                                                      12.5f,
                                                      57.f,
                                                      12.5f,
                                                      1.f,
                                                      1.f,
                                                      ELineCap::Butt,
                                                      IColor (255, 10, 20, 30),
                                                      1.f,
                                                      {0.f, 0.f, 60.f, 40.f}},
                                             LineCase{"HorizontalBetweenRowsUpward",
                                                      50.3f,
                                                      17.8f,
                                                      4.6f,
                                                      17.8f,
                                                      1.f,
                                                      1.f,
                                                      ELineCap::Butt,
                                                      IColor (255, 250, 200, 10),
                                                      1.f,
                                                      {0.f, 0.f, 60.f, 40.f}},
                                             LineCase{"TranslucentAndWeighted",
                                                      30.7f,
                                                      35.f,
                                                      30.7f,
                                                      5.2f,
                                                      2.5f,
                                                      1.f,
                                                      ELineCap::Butt,
                                                      IColor (128, 255, 255, 255),
                                                      0.6f,
                                                      {0.f, 0.f, 60.f, 40.f}},
                                             LineCase{"VerticalFourColumnsWide",
                                                      19.7f,
                                                      3.f,
                                                      19.7f,
                                                      36.f,
                                                      3.2f,
                                                      1.f,
                                                      ELineCap::Butt,
                                                      IColor (200, 40, 90, 250),
                                                      1.f,
                                                      {0.f, 0.f, 60.f, 40.f}},
                                             LineCase{"SquareCapsAtScale2",
                                                      10.25f,
                                                      20.1f,
                                                      44.9f,
                                                      20.1f,
                                                      1.f,
                                                      2.f,
                                                      ELineCap::Square,
                                                      IColor (255, 0, 200, 100),
                                                      1.f,
                                                      {0.f, 0.f, 60.f, 40.f}},
                                             LineCase{"CutToOneColumnByTheClip",
                                                      39.8f,
                                                      -5.f,
                                                      39.8f,
                                                      50.f,
                                                      1.f,
                                                      1.f,
                                                      ELineCap::Butt,
                                                      IColor (255, 0, 0, 255),
                                                      1.f,
                                                      {10.f, 8.f, 40.f, 30.f}},
                                             LineCase{"CutByTheClip",
                                                      25.6f,
                                                      -5.f,
                                                      25.6f,
                                                      50.f,
                                                      1.f,
                                                      2.f,
                                                      ELineCap::Butt,
                                                      IColor (255, 255, 0, 0),
                                                      1.f,
                                                      {10.f, 8.f, 40.f, 30.f}}),
                          [] (auto const& info) { return std::string (info.param.name); });
