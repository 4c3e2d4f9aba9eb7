#pragma once

#include "platform/iplug/igraphics/CoverageRaster.h"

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
} // namespace detail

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

/** Adds the stroke of every subpath of path, halfWidth pixels either side, to raster as the
 *  union of one rectangle per segment, the caps and one wedge per join. A join is mitred when
 *  the miter is at most miterLimit times the line width, else bevelled, as Cairo does. */
void strokePolylines (PolylinePath const& path, float halfWidth, StrokeCap cap, StrokeJoin join,
                      float miterLimit, CoverageRaster& raster);

} // namespace iplug::igraphics
