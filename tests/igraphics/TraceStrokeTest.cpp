// Which paths are strokes of a trace, and what the trace's stroke leaves outside itself. How
// its pictures compare with Cairo's is in the polyline stroke cases.

#include "platform/iplug/igraphics/TraceStroke.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using iplug::igraphics::PolylinePath;
using iplug::igraphics::StrokeJoin;
using iplug::igraphics::TraceStroke;

namespace
{
// Makes a stroke one unit wide. The points of tracePath are 0.5 apart, the same as this half
// width.
constexpr float HalfWidth = 0.5f;

/** The path the oscilloscope draws for points x = 10 + i / 2 with extremes low and high, each
 *  subpath starting where the one before ended its first link; change may alter a point first
 *  (subpath, point within it). */
PolylinePath tracePath (std::vector<float> const& low, std::vector<float> const& high,
                        std::function<void (std::size_t, int, float&, float&)> const& change = {})
{
    PolylinePath path;
    // Each pair of neighbouring points gives one subpath, so 50 points give 49, and fewer than two
    // give an empty path. The vector high must be at least as long as low.
    for (std::size_t i = 1; i < low.size(); ++i)
    {
        // Worked out from the index instead of added up step by step. Multiples of a half are
        // exact in float, so a point that two subpaths share has identical coordinates in both.
        auto const x = 10.f + float (i) * 0.5f;
        auto const previous = 10.f + float (i - 1) * 0.5f;
        // Runs from the current low point back to the previous one, up to the previous high point
        // and on to the current one. For i = 1 the x values are 10.5, 10, 10, 10.5. The next
        // subpath passes through this one's first and last points as its own second and third.
        float points[4][2] = {
            {x, low[i]}, {previous, low[i - 1]}, {previous, high[i - 1]}, {x, high[i]}};
        if (change)
            for (int k = 0; k < 4; ++k)
                change (i, k, points[k][0], points[k][1]);
        path.moveTo ({points[0][0], points[0][1]});
        for (int k = 1; k < 4; ++k)
            path.lineTo ({points[k][0], points[k][1]});
    }
    return path;
}

// A sawtooth that climbs by 1 over nine values and then falls back by 8. From 20 it covers 20 to
// 28, and from 10 it covers 10 to 18, so the two extremes stay apart.
std::vector<float> ramp (float from, std::size_t n)
{
    std::vector<float> v (n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = from + float (i % 9);
    return v;
}

struct ReadCase
{
    const char* name;
    // A function and not a finished path, so that the path is built when its case runs.
    std::function<PolylinePath()> path;
    bool isTrace;
};

class TraceRead : public ::testing::TestWithParam<ReadCase>
{
};
} // namespace

// The cases that must be refused differ from the accepted trace in one respect each, apart from
// the empty path.
TEST_P (TraceRead, TakesOnlyTheOscilloscopesPath)
{
    // A new reader for each case, so nothing kept from an earlier path can affect the answer.
    TraceStroke trace;
    auto const path = GetParam().path();
    EXPECT_EQ (trace.read (path, HalfWidth), GetParam().isTrace);
}

INSTANTIATE_TEST_SUITE_P (
    Paths, TraceRead,
    ::testing::Values (ReadCase{"Trace",
                                [] { return tracePath (ramp (20.f, 50), ramp (10.f, 50)); }, true},
                       ReadCase{"OnePointApart",
                                []
                                {
                                    return tracePath (ramp (20.f, 50), ramp (10.f, 50),
                                                      [] (std::size_t i, int k, float& x, float&)
                                                      {
                                                          // Moves one point from x = 13 to the next smaller
                                                          // float, the least change possible. A comparison
                                                          // with any tolerance would let it through.
                                                          if (i == 7 && k == 1)
                                                              x = std::nextafter (x, 0.f);
                                                      });
                                },
                                false},
                       ReadCase{"ExtremeNotShared",
                                []
                                {
                                    return tracePath (ramp (20.f, 50), ramp (10.f, 50),
                                                      [] (std::size_t i, int k, float&, float& y)
                                                      {
                                                          // The third point of subpath 30 should equal the
                                                          // last point of subpath 29. Shifting it by a quarter
                                                          // leaves the x values right and breaks just the
                                                          // shared height.
                                                          if (i == 30 && k == 2)
                                                              y += 0.25f;
                                                      });
                                },
                                false},
                       ReadCase{"PointsTooFarApart",
                                []
                                {
                                    // Spread from 0.5 to 0.51 apart: beyond a half width and a
                                    // sixty-fourth.
                                    return tracePath (ramp (20.f, 50), ramp (10.f, 50),
                                                      [] (std::size_t, int, float& x, float&)
                                                      { x = 10.f + (x - 10.f) * 1.02f; });
                                },
                                false},
                       ReadCase{"NotANumber",
                                []
                                {
                                    return tracePath (
                                        ramp (20.f, 50), ramp (10.f, 50),
                                        [] (std::size_t i, int k, float&, float& y)
                                        {
                                            // Comparisons with NaN are false, so a check that
                                            // looks for values being too large would not notice
                                            // it.
                                            if (i == 12 && k == 3)
                                                y = std::numeric_limits<float>::quiet_NaN();
                                        });
                                },
                                false},
                       ReadCase{"ClosedSubpath",
                                []
                                {
                                    auto path = tracePath (ramp (20.f, 50), ramp (10.f, 50));
                                    // Closes the last subpath alone; the points stay those of a
                                    // valid trace.
                                    path.close();
                                    return path;
                                },
                                false},
                       ReadCase{"LongerSubpath",
                                []
                                {
                                    auto path = tracePath (ramp (20.f, 50), ramp (10.f, 50));
                                    // Gives the last subpath a fifth point, while the ones before
                                    // it keep their four.
                                    path.lineTo ({40.f, 40.f});
                                    return path;
                                },
                                false},
                       ReadCase{"Curved",
                                []
                                {
                                    auto path = tracePath (ramp (20.f, 50), ramp (10.f, 50));
                                    // The points are unchanged, so the refusal has to come from
                                    // the mark and not from the geometry.
                                    path.markCurved();
                                    return path;
                                },
                                false},
                       ReadCase{"Empty", [] { return PolylinePath{}; }, false}),
    [] (auto const& info) { return std::string (info.param.name); });

// Render has to set the bytes where the trace has no coverage as well, since the caller may pass
// memory that was not cleared.
TEST (TraceStroke, WritesEveryByteOfItsArea)
{
    // A trace from x = 10 to 34.5 between y = 10 and 28, into a 60 x 40 area of old bytes.
    TraceStroke trace;
    // Render draws the path that read took in, so read must succeed first; the assertion ends the
    // test otherwise.
    ASSERT_TRUE (trace.read (tracePath (ramp (20.f, 50), ramp (10.f, 50)), HalfWidth));
    constexpr int Width = 60;
    constexpr int Height = 40;
    // Four bytes longer than the width, so that writing past the end of a row can be noticed.
    constexpr int Stride = 64;
    // Filled with a value other than 0, so a byte that render skips is visible.
    std::vector<std::uint8_t> mask (Stride * Height, 0xaa);
    trace.render (HalfWidth, StrokeJoin::Miter, 1.4142135f, 0, 0, Width, Height, mask.data(),
                  Stride);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            // The path's extent with about a pixel around it for the half width of the stroke.
            // Coverage inside the box is left to the comparison of the two masks below.
            auto const inside = x >= 9 && x <= 35 && y >= 9 && y <= 29;
            if (! inside)
            {
                ASSERT_EQ (mask[std::size_t (y * Stride + x)], 0) << x << ", " << y;
            }
        }
    // The points' verticals are covered in full, and the bytes past the width left alone.
    EXPECT_EQ (mask[std::size_t (22 * Stride + 20)], 255);
    // Column 60 is the first of the four spare bytes in its row and must keep its old value.
    EXPECT_EQ (mask[std::size_t (5 * Stride + Width)], 0xaa);
    // Over other old bytes, every byte of the area comes out the same.
    std::vector<std::uint8_t> other (Stride * Height, 0x55);
    // 0x55 has the opposite bits of 0xaa. A byte that was skipped, or mixed with its old value,
    // would come out different in the two masks.
    trace.render (HalfWidth, StrokeJoin::Miter, 1.4142135f, 0, 0, Width, Height, other.data(),
                  Stride);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ (other[std::size_t (y * Stride + x)], mask[std::size_t (y * Stride + x)])
                << x << ", " << y;
}

namespace
{
/** An ARGB32 image of width x height with a gradient in every channel. */
cairo_surface_t* background (int width, int height)
{
    // The caller owns the surface and has to destroy it.
    auto* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width, height);
    auto* data = cairo_image_surface_get_data (surface);
    auto const stride = cairo_image_surface_get_stride (surface);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Alpha runs from 128 up to at most 254. ARGB32 holds colours multiplied by alpha, so
            // no channel may exceed it: c is a remainder below a, and a - c and c / 2 stay within
            // it too. At x = 10, y = 0 this gives a = 148, c = 70, green 78 and blue 35.
            auto const a = std::uint32_t (128 + (x * 2) % 128);
            auto const c = std::uint32_t ((x * 7 + y * 3) % int (a));
            reinterpret_cast<std::uint32_t*> (data + y * stride)[x] =
                a << 24 | c << 16 | (a - c) << 8 | (c / 2);
        }
    // Tells Cairo that the pixels were changed without going through it.
    cairo_surface_mark_dirty (surface);
    return surface;
}
} // namespace

TEST (TraceStroke, BlendsAsCairoCompositesItsCoverage)
{
    // The trace blended straight into the pixels against its coverage mask composited by
    // Cairo, for an opaque and a translucent colour: the same bytes.
    constexpr int Width = 60;
    constexpr int Height = 40;
    TraceStroke trace;
    ASSERT_TRUE (trace.read (tracePath (ramp (20.f, 50), ramp (10.f, 50)), HalfWidth));
    for (auto const alpha : {1.0, 0.6})
    {
        // Two equal starting images, one for each way of blending, so that any difference at the
        // end comes from the blending.
        auto* direct = background (Width, Height);
        auto* composited = background (Width, Height);
        // The same four numbers are given to cairo_set_source_rgba below. They have to be changed
        // together or the comparison means nothing.
        auto const source = iplug::igraphics::detail::solidSource (0.9, 0.3, 0.15, alpha);
        // Cairo must finish pending drawing before the pixels are written directly, and be told
        // afterwards that they changed.
        cairo_surface_flush (direct);
        auto const stride = cairo_image_surface_get_stride (direct);
        // The same render as for a mask, but the SolidOver target makes it blend the colour into
        // the pixels instead of storing coverage.
        trace.render (
            HalfWidth, StrokeJoin::Miter, 1.4142135f, 0, 0, Width, Height,
            TraceStroke::SolidOver{cairo_image_surface_get_data (direct), stride, source});
        cairo_surface_mark_dirty (direct);

        // Cairo accepts a caller's buffer just with a stride that suits it, so the row length is
        // asked for and not assumed to equal the width.
        auto const maskStride = cairo_format_stride_for_width (CAIRO_FORMAT_A8, Width);
        std::vector<std::uint8_t> mask (std::size_t (maskStride * Height));
        trace.render (HalfWidth, StrokeJoin::Miter, 1.4142135f, 0, 0, Width, Height, mask.data(),
                      maskStride);
        // The surface uses the mask's memory without copying it, so the vector must live until the
        // surface is destroyed below.
        auto* coverage = cairo_image_surface_create_for_data (mask.data(), CAIRO_FORMAT_A8, Width,
                                                              Height, maskStride);
        auto* cr = cairo_create (composited);
        cairo_set_source_rgba (cr, 0.9, 0.3, 0.15, alpha);
        // Lays the colour over the image through the coverage, with Cairo's default operator,
        // which is also over.
        cairo_mask_surface (cr, coverage, 0, 0);
        cairo_destroy (cr);
        cairo_surface_destroy (coverage);
        // Finishes the drawing so that the bytes read next are up to date.
        cairo_surface_flush (composited);

        auto const* a = cairo_image_surface_get_data (direct);
        auto const* b = cairo_image_surface_get_data (composited);
        long differing = 0;
        // Counts the differences instead of stopping at the first, so a failure shows how far
        // apart the images are. A row is 60 * 4 = 240 bytes without padding, so just pixel bytes
        // are compared.
        for (int i = 0; i < stride * Height; ++i)
            differing += a[i] != b[i] ? 1 : 0;
        EXPECT_EQ (differing, 0) << "alpha " << alpha;
        cairo_surface_destroy (direct);
        cairo_surface_destroy (composited);
    }
}
