#include "platform/iplug/igraphics/PolylineStroker.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

struct Segment
{
    Vec from;
    Vec to;
    Vec direction; // unit
};

/**
 * The outline of a stroke as one polygon (two loops for a closed subpath): the side left of
 * the direction (+normal) forward, the other side backward. At a join the outer side goes round
 * the miter or the bevel, the inner side goes through the join's point (where the segments run
 * on or back along one line, both sides go straight from corner to corner over it). Summed edge
 * by edge this
 * is exactly the rectangles of the segments plus the wedges of the joins (the edges they share
 * at the join's point cancel), so the coverage is the same with fewer edges.
 */
class Outline
{
public:
    Outline (double halfWidthIn, StrokeJoin joinIn, double miterLimitIn)
        : halfWidth (halfWidthIn)
        , join (joinIn)
        , miterLimit (miterLimitIn)
    {
    }

    void clear() noexcept
    {
        plus.clear();
        minus.clear();
    }
    Vec normal (Segment const& s) const noexcept
    {
        return {-s.direction.y * halfWidth, s.direction.x * halfWidth};
    }
    void add (std::vector<Point>& side, Vec const& p, double sign, Vec const& n)
    {
        side.push_back ({float (p.x + sign * n.x), float (p.y + sign * n.y)});
    }
    void addPoint (std::vector<Point>& side, Vec const& p)
    {
        side.push_back ({float (p.x), float (p.y)});
    }
    /** The corners of both sides where in turns into out. */
    void addJoin (Segment const& in, Segment const& out)
    {
        auto const& d1 = in.direction;
        auto const& d2 = out.direction;
        auto const& b = in.to;
        auto const n1 = normal (in);
        auto const n2 = normal (out);
        auto const cross = d1.x * d2.y - d1.y * d2.x;
        add (plus, b, 1.0, n1);
        add (minus, b, -1.0, n1);
        // Straight on there is nothing to fill, straight back there is no outer corner: the
        // join's point lies on the line between the two corners of either side.
        if (cross != 0.0)
        {
            // The outer corner lies on the side away from the turn.
            auto const side = cross > 0.0 ? -1.0 : 1.0;
            auto& outer = side > 0.0 ? plus : minus;
            auto& inner = side > 0.0 ? minus : plus;
            addPoint (inner, b);
            // The miter's length over the line width is 1 / sin (psi / 2), psi the angle
            // between the segments: within the limit when 2 <= limit^2 (1 - cos psi).
            auto const cosPsi = -(d1.x * d2.x + d1.y * d2.y);
            if (join == StrokeJoin::Miter && 2.0 <= miterLimit * miterLimit * (1.0 - cosPsi))
            {
                Vec const sum{(n1.x + n2.x) * side, (n1.y + n2.y) * side};
                auto const scale = 2.0 * halfWidth * halfWidth / (sum.x * sum.x + sum.y * sum.y);
                addPoint (outer, {b.x + sum.x * scale, b.y + sum.y * scale});
            }
        }
        add (plus, b, 1.0, n2);
        add (minus, b, -1.0, n2);
    }
    /** The open stroke of segments, its ends pushed out by the caps. */
    void addOpen (std::vector<Segment> const& segments, double capLength, CoverageRaster& raster)
    {
        clear();
        auto const& first = segments.front();
        auto const& last = segments.back();
        Vec const start{first.from.x - first.direction.x * capLength,
                        first.from.y - first.direction.y * capLength};
        Vec const end{last.to.x + last.direction.x * capLength,
                      last.to.y + last.direction.y * capLength};
        add (plus, start, 1.0, normal (first));
        add (minus, start, -1.0, normal (first));
        for (std::size_t i = 1; i < segments.size(); ++i)
            addJoin (segments[i - 1], segments[i]);
        add (plus, end, 1.0, normal (last));
        add (minus, end, -1.0, normal (last));
        plus.insert (plus.end(), minus.rbegin(), minus.rend());
        raster.addPolygon (plus.data(), plus.size());
    }
    /** The closed stroke of segments: one loop on either side. */
    void addClosed (std::vector<Segment> const& segments, CoverageRaster& raster)
    {
        clear();
        if (segments.size() == 1)
        {
            auto const& s = segments.front();
            auto const n = normal (s);
            add (plus, s.from, 1.0, n);
            add (plus, s.to, 1.0, n);
            add (plus, s.to, -1.0, n);
            add (plus, s.from, -1.0, n);
            raster.addPolygon (plus.data(), plus.size());
            return;
        }
        for (std::size_t i = 0; i < segments.size(); ++i)
            addJoin (segments[i], segments[(i + 1) % segments.size()]);
        std::reverse (minus.begin(), minus.end());
        raster.addPolygon (plus.data(), plus.size());
        raster.addPolygon (minus.data(), minus.size());
    }

private:
    double halfWidth;
    StrokeJoin join;
    double miterLimit;
    std::vector<Point> plus;
    std::vector<Point> minus;
};
} // namespace

void strokePolylines (PolylinePath const& path, float halfWidth, StrokeCap cap, StrokeJoin join,
                      float miterLimit, CoverageRaster& raster)
{
    auto const& points = path.getPoints();
    auto const hw = double (halfWidth);
    Outline outline (hw, join, std::max (1.0, double (miterLimit)));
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
        if (sub.closed)
            outline.addClosed (segments, raster);
        else
            outline.addOpen (segments, cap == StrokeCap::Square ? hw : 0.0, raster);
    }
}

} // namespace iplug::igraphics
