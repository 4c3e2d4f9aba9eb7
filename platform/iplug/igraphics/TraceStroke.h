#pragma once

#include "platform/iplug/igraphics/PixelBlend.h"
#include "platform/iplug/igraphics/PolylineStroker.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace iplug::igraphics
{

/**
 * The stroke of an oscilloscope trace, column by column. A trace is a path of open subpaths of
 * three segments, one for each point after the first: from the point's first end back to the
 * previous point's first end, along the previous point's vertical to its second end, and on to
 * the point's second end.
 *
 * Where the points lie at most about half a line width apart, the verticals' rectangles overlap
 * and the stroke's section along a vertical line is one interval. It is found for every sample
 * column (SamplesPerPixel to a pixel) as the hull of the sections of the segments' rectangles
 * and the joins' wedges, and its length in each row gives the coverage. Left of the first
 * vertical and right of the last, where the two legs part, the sections are kept apart and
 * merged. The stroke is the union of its parts, as Cairo's: overlaps count once. [one thread]
 */
class TraceStroke
{
public:
    static constexpr int SamplesPerPixel = 8;

    /** Takes the points of path when it is a trace of finite points at most halfWidth (and a
     *  sixty-fourth of it) apart; false otherwise. */
    bool read (PolylinePath const& path, float halfWidth);
    /** The same for a path of n open subpaths of four points each, held one after the other
     *  from points on. */
    bool read (PolylinePath::Point const* points, std::size_t n, float halfWidth);
    /** Writes the coverage (0 to 255) of the stroke of the trace read last, halfWidth pixels
     *  either side with butt ends and the given joins (mitred when the miter is at most
     *  miterLimit times the line width), into every byte of the width x height pixels whose
     *  top-left pixel is (left, top), in rows of stride bytes. */
    void render (float halfWidth, StrokeJoin join, float miterLimit, int left, int top, int width,
                 int height, std::uint8_t* pixels, int stride);

    /** A solid colour (premultiplied ARGB32) over the area's pixels; pixels holds its top-left
     *  pixel, stride bytes from row to row. */
    struct SolidOver
    {
        std::uint8_t* pixels;
        int stride;
        std::uint32_t source;

        void put (int c, int r, std::uint8_t m) const noexcept
        {
            if (m == 0)
                return;
            auto& p = at (c, r);
            p = detail::over (detail::sourceIn (source, m), p);
        }
        /** Coverages of rows r to r + 3, one to a byte from the lowest; as put row by row. */
        void put4 (int c, int r, std::uint32_t four) const noexcept;
        /** Rows from[i] to to[i] of column c + i, for i below n (at least 1). */
        void fillColumns (int c, int n, int const* from, int const* to) const noexcept;
        void fill (int c, int r0, int r1) const noexcept
        {
            if (source >> 24 == 255)
            {
                // Down the column, four rows at a time.
                auto* p = &at (c, r0);
                auto const step = std::ptrdiff_t (stride) / 4;
                auto n = r1 - r0;
                for (; n >= 4; n -= 4, p += 4 * step)
                {
                    p[0] = source;
                    p[step] = source;
                    p[2 * step] = source;
                    p[3 * step] = source;
                }
                for (; n > 0; --n, p += step)
                    *p = source;
            }
            else
                for (int r = r0; r < r1; ++r)
                    at (c, r) = detail::over (source, at (c, r));
        }
        std::uint32_t& at (int c, int r) const noexcept
        {
            return reinterpret_cast<std::uint32_t*> (pixels + std::ptrdiff_t (r) * stride)[c];
        }
    };
    /** The same stroke blended straight into the area's pixels. */
    void render (float halfWidth, StrokeJoin join, float miterLimit, int left, int top, int width,
                 int height, SolidOver const& over);

private:
    using Vec = detail::StrokeVec;
    using Segment = detail::StrokeSegment;
    // The sections of one sample column beyond the first or the last vertical.
    struct Sections
    {
        static constexpr int Capacity = 8;
        std::array<float, 2 * Capacity> ends{};
        int count = 0;
        void add (float top, float bottom) noexcept;
    };

    // N lines, each as its y at a piece's first sample and its step from sample to sample.
    template <int N>
    struct Lines
    {
        float at[N];
        float step[N];
        void set (int i, double y, double slope) noexcept;
    };

    void addBracket (std::size_t point);
    void addRectangle (Segment const& s);
    void addJoin (Segment const& in, Segment const& out);
    // The lines at x of the join of a link and the vertical it leaves or reaches, from the
    // vertical's right; returns the right end of the join's x range (its left is the box's).
    double verticalJoin (Segment const& link, Segment const& vertical, double x, Lines<2>& above,
                         Lines<2>& below) const noexcept;
    // The vertical's box and its joins with the links in and out.
    void addVertical (Segment const& in, Segment const& vertical, Segment const& out);
    // The convex polygon through n points (3 or 4).
    void addConvex (Vec const* points, int n);
    // The samples from x0 to x1 inside the area; false when there are none.
    bool sampleRange (double x0, double x1, int& s0, int& s1) const noexcept;
    Sections& endSections (int sample) noexcept;
    // Takes in the sections from sample s0 to s1: from the lowest y of the lines above to the
    // highest of the lines below.
    template <int N>
    void addSections (int s0, int s1, Lines<N> const& above, Lines<N> const& below);
    // Coverage bytes into a mask.
    struct CoverageMask
    {
        std::uint8_t* pixels;
        int stride;

        void put (int c, int r, std::uint8_t m) const noexcept
        {
            pixels[std::ptrdiff_t (r) * stride + c] = m;
        }
        void put4 (int c, int r, std::uint32_t four) const noexcept
        {
            for (int i = 0; i < 4; ++i)
                put (c, r + i, std::uint8_t (four >> (8 * i)));
        }
        void fill (int c, int r0, int r1) const noexcept
        {
            for (int r = r0; r < r1; ++r)
                pixels[std::ptrdiff_t (r) * stride + c] = 255;
        }
        void fillColumns (int c, int n, int const* from, int const* to) const noexcept
        {
            for (int i = 0; i < n; ++i)
                fill (c + i, from[i], to[i]);
        }
    };
    // The full rows of neighbouring columns from column on, waiting to be filled together.
    struct Runs
    {
        int column = 0;
        int count = 0;
        int from[4]{};
        int to[4]{};

        template <typename Sink>
        void flush (Sink const& sink) noexcept
        {
            if (count > 0)
                sink.fillColumns (column, count, from, to);
            count = 0;
        }
    };

    template <typename Sink>
    void stroke (float halfWidth, StrokeJoin join, float miterLimit, int left, int top, int width,
                 int height, Sink const& sink);
    // Adds the section from top to bottom to one column's sums; false when it covers no row,
    // else its first and last rows.
    bool accumulate (float top, float bottom, int& firstRow, int& lastRow) noexcept;
    template <typename Sink>
    void resolve (Sink const& sink);
    template <typename Sink>
    void resolveEndColumn (int column, Sink const& sink);
    // Rows from to to (exclusive) of column c, from the running count covered.
    template <typename Sink>
    void emitRows (int c, int from, int to, float& covered, Sink const& sink);

    // Per point: x, and the ys of the vertical's first and second ends.
    std::vector<float> xs;
    std::vector<float> firstYs;
    std::vector<float> secondYs;

    double halfWidth = 0.5;
    StrokeJoin join = StrokeJoin::Miter;
    double miterLimit = 1.0;
    int originX = 0;
    int originY = 0;
    int columns = 0;
    int rows = 0;
    // Samples [innerBegin, innerEnd) lie between the first vertical and the last one.
    int innerBegin = 0;
    int innerEnd = 0;
    // Per sample: the top and the bottom of the section's hull (top > bottom: none).
    std::vector<float> tops;
    std::vector<float> bottoms;
    // The samples before innerBegin, then those from innerEnd.
    std::vector<Sections> ends;
    // The resolve's sums of one column, per row.
    std::vector<float> partial;
    std::vector<float> whole;
};

} // namespace iplug::igraphics
