#include "platform/iplug/igraphics/PolylineStroker.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace iplug::igraphics
{

void PolylinePath::clear() noexcept
{
    points.clear();
    subpaths.clear();
    segments = 0;
    curved = false;
    afterClose = false;
}

void PolylinePath::moveTo (Point p)
{
    afterClose = false;
    subpaths.push_back ({points.size(), 1, false});
    points.push_back (p);
}

void PolylinePath::lineTo (Point p)
{
    if (subpaths.empty())
    {
        moveTo (p);
        return;
    }
    if (afterClose)
    {
        // A line after a close starts a new subpath at the closed one's first point.
        moveTo (points[subpaths.back().first]);
    }
    points.push_back (p);
    ++subpaths.back().count;
    ++segments;
}

void PolylinePath::close() noexcept
{
    if (subpaths.empty() || afterClose)
        return;
    subpaths.back().closed = true;
    afterClose = true;
}

bool PolylinePath::lastPoint (Point& p) const noexcept
{
    if (subpaths.empty())
        return false;
    p = afterClose ? points[subpaths.back().first] : points.back();
    return true;
}

namespace
{
using Point = PolylinePath::Point;

struct Vec
{
    double x;
    double y;
};

// Adds a convex polygon; every piece is added with one orientation so that overlaps merge.
template <std::size_t N>
void addPolygon (CoverageRaster& raster, std::array<Vec, N> const& p, std::size_t n)
{
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        auto const& a = p[i];
        auto const& b = p[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        auto const& a = area > 0.0 ? p[n - 1 - i] : p[i];
        auto const& b = area > 0.0 ? p[(2 * n - 2 - i) % n] : p[(i + 1) % n];
        raster.addEdge (float (a.x), float (a.y), float (b.x), float (b.y));
    }
}

struct Segment
{
    Vec from;
    Vec to;
    Vec direction; // unit
};

void addSegment (CoverageRaster& raster, Segment const& s, double halfWidth, double startExtension,
                 double endExtension)
{
    Vec const n{-s.direction.y * halfWidth, s.direction.x * halfWidth};
    Vec const a{s.from.x - s.direction.x * startExtension,
                s.from.y - s.direction.y * startExtension};
    Vec const b{s.to.x + s.direction.x * endExtension, s.to.y + s.direction.y * endExtension};
    addPolygon (raster,
                std::array<Vec, 4>{Vec{a.x + n.x, a.y + n.y}, Vec{b.x + n.x, b.y + n.y},
                                   Vec{b.x - n.x, b.y - n.y}, Vec{a.x - n.x, a.y - n.y}},
                4);
}

void addJoin (CoverageRaster& raster, Segment const& in, Segment const& out, double halfWidth,
              StrokeJoin join, double miterLimit)
{
    auto const& d1 = in.direction;
    auto const& d2 = out.direction;
    auto const cross = d1.x * d2.y - d1.y * d2.x;
    if (cross == 0.0)
        return; // straight on (nothing to fill) or straight back (no outer corner)
    // The outer corner lies on the side away from the turn.
    auto const side = cross > 0.0 ? -1.0 : 1.0;
    Vec const n1{-d1.y * halfWidth * side, d1.x * halfWidth * side};
    Vec const n2{-d2.y * halfWidth * side, d2.x * halfWidth * side};
    auto const& b = in.to;
    Vec const o1{b.x + n1.x, b.y + n1.y};
    Vec const o2{b.x + n2.x, b.y + n2.y};
    // The miter's length over the line width is 1 / sin (psi / 2), psi the angle between the
    // segments: within the limit when 2 <= limit^2 (1 - cos psi).
    auto const cosPsi = -(d1.x * d2.x + d1.y * d2.y);
    if (join == StrokeJoin::Miter && 2.0 <= miterLimit * miterLimit * (1.0 - cosPsi))
    {
        Vec const sum{n1.x + n2.x, n1.y + n2.y};
        auto const scale = 2.0 * halfWidth * halfWidth / (sum.x * sum.x + sum.y * sum.y);
        Vec const tip{b.x + sum.x * scale, b.y + sum.y * scale};
        addPolygon (raster, std::array<Vec, 4>{b, o1, tip, o2}, 4);
        return;
    }
    addPolygon (raster, std::array<Vec, 4>{b, o1, o2, b}, 3);
}
} // namespace

void strokePolylines (PolylinePath const& path, float halfWidth, StrokeCap cap, StrokeJoin join,
                      float miterLimit, CoverageRaster& raster)
{
    auto const& points = path.getPoints();
    auto const hw = double (halfWidth);
    auto const limit = std::max (1.0, double (miterLimit));
    std::vector<Segment> segments;
    for (auto const& sub : path.getSubpaths())
    {
        segments.clear();
        auto const addTo = [&segments] (Point const& from, Point const& to)
        {
            Vec const a{from.x, from.y};
            Vec const b{to.x, to.y};
            // Points are floats: their squares cannot overflow a double.
            auto const length = std::sqrt ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            if (length > 0.0)
                segments.push_back ({a, b, {(b.x - a.x) / length, (b.y - a.y) / length}});
        };
        for (std::size_t i = 1; i < sub.count; ++i)
            addTo (points[sub.first + i - 1], points[sub.first + i]);
        if (sub.closed && sub.count > 1)
            addTo (points[sub.first + sub.count - 1], points[sub.first]);
        if (segments.empty())
            continue;

        auto const open = ! sub.closed;
        auto const capLength = cap == StrokeCap::Square ? hw : 0.0;
        for (std::size_t i = 0; i < segments.size(); ++i)
        {
            auto const start = open && i == 0 ? capLength : 0.0;
            auto const end = open && i + 1 == segments.size() ? capLength : 0.0;
            addSegment (raster, segments[i], hw, start, end);
            if (i > 0)
                addJoin (raster, segments[i - 1], segments[i], hw, join, limit);
        }
        if (sub.closed && segments.size() > 1)
            addJoin (raster, segments.back(), segments.front(), hw, join, limit);
    }
}

} // namespace iplug::igraphics
