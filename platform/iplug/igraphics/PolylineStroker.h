#pragma once

#include "platform/iplug/igraphics/CoverageRaster.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace iplug::igraphics
{

/** A path of straight segments in device pixels, recorded beside the renderer's own path, with
 *  the subpath rules of Cairo (a line without a current point starts a subpath, a line after a
 *  close starts from the closed subpath's first point). Curves mark it as not a polyline. */
class PolylinePath
{
public:
    using Point = CoverageRaster::Point;
    struct Subpath
    {
        std::size_t first = 0;
        std::size_t count = 0;
        bool closed = false;
    };

    void clear() noexcept;
    void moveTo (Point p);
    void lineTo (Point p)
    {
        if (subpaths.empty() || afterClose)
        {
            lineToNewSubpath (p);
            return;
        }
        points.push_back (p);
        ++subpaths.back().count;
        ++segments;
    }
    void close() noexcept;
    /** A curve or arc was added: the path can no longer be stroked as a polyline. */
    void markCurved() noexcept { curved = true; }

    /** True when the path holds straight segments only. */
    bool isPolyline() const noexcept { return ! curved; }
    /** Segments added with lineTo. */
    std::size_t numSegments() const noexcept { return segments; }
    std::vector<Point> const& getPoints() const noexcept { return points; }
    std::vector<Subpath> const& getSubpaths() const noexcept { return subpaths; }

private:
    // A line without a current point, or after a close.
    void lineToNewSubpath (Point p);

    std::vector<Point> points;
    std::vector<Subpath> subpaths;
    std::size_t segments = 0;
    bool curved = false;
    bool afterClose = false;
};

/** How a polyline stroke ends and turns. */
enum class StrokeCap
{
    Butt,
    Square
};
enum class StrokeJoin
{
    Miter,
    Bevel
};

namespace detail
{
struct StrokeVec
{
    double x;
    double y;
};
/** A segment of a stroked path with its unit direction and length. */
struct StrokeSegment
{
    StrokeVec from;
    StrokeVec to;
    StrokeVec direction;
    double length;
};

/** The segment from a to b; false where they coincide (points are floats: their squares cannot
 *  overflow a double). */
inline bool makeSegment (StrokeVec a, StrokeVec b, StrokeSegment& out) noexcept
{
    auto const length = std::sqrt ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    if (! (length > 0.0))
        return false;
    out = {a, b, {(b.x - a.x) / length, (b.y - a.y) / length}, length};
    return true;
}

/** Whether the join from unit direction d1 into d2 is mitred: the miter's length over the line
 *  width is 1 / sin (psi / 2), psi the angle between the segments, within the limit when
 *  2 <= limit^2 (1 - cos psi); else it is bevelled, as Cairo does. */
inline bool isMitred (StrokeVec d1, StrokeVec d2, StrokeJoin join, double miterLimit) noexcept
{
    auto const cosPsi = -(d1.x * d2.x + d1.y * d2.y);
    return join == StrokeJoin::Miter && 2.0 <= miterLimit * miterLimit * (1.0 - cosPsi);
}

/** From a join's point to where the lines of its outer sides meet, given the offsets n1 and n2
 *  (halfWidth long) of the two segments' outer corners. */
inline StrokeVec miterReach (StrokeVec n1, StrokeVec n2, double halfWidth) noexcept
{
    StrokeVec const sum{n1.x + n2.x, n1.y + n2.y};
    auto const scale = 2.0 * halfWidth * halfWidth / (sum.x * sum.x + sum.y * sum.y);
    return {sum.x * scale, sum.y * scale};
}
} // namespace detail

/** Adds the stroke of every subpath of path, halfWidth pixels either side, to raster as the
 *  union of one rectangle per segment, the caps and one wedge per join. A join is mitred when
 *  the miter is at most miterLimit times the line width, else bevelled, as Cairo does. */
void strokePolylines (PolylinePath const& path, float halfWidth, StrokeCap cap, StrokeJoin join,
                      float miterLimit, CoverageRaster& raster);

} // namespace iplug::igraphics
