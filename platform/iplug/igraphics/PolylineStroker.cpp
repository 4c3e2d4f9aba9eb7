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

void PolylinePath::lineToNewSubpath (Point p)
{
    if (subpaths.empty())
    {
        moveTo (p);
        return;
    }
    // A line after a close starts a new subpath at the closed one's first point.
    moveTo (points[subpaths.back().first]);
    lineTo (p);
}

void PolylinePath::close() noexcept
{
    if (subpaths.empty() || afterClose)
        return;
    subpaths.back().closed = true;
    afterClose = true;
}

namespace
{
using Point = PolylinePath::Point;

using Vec = detail::StrokeVec;
using Segment = detail::StrokeSegment;

/**
 * The outline of a stroke as one polygon (two loops for a closed subpath): the side left of
 * the direction (+normal) forward, the other side backward. At a join the outer side goes to
 * the miter's point (the segments' corners lie on the lines to it) or round the bevel. The inner
 * side goes through the point where both inner sides meet, when that lies within the nearer
 * halves of both segments; otherwise from corner to corner through the join's point, which sums
 * the segments' overlap there as the rectangles of the segments plus the wedge of the join would
 * (where the segments run on or back along one line, both sides go straight from corner to
 * corner over it). Either way the coverage is that of the rectangles and wedges, with fewer
 * edges.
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

    /** The open stroke of segments, its ends pushed out by the caps. */
    void addOpen (std::vector<Segment> const& segments, double capLength, CoverageRaster& raster)
    {
        begin (segments.size());
        auto const& first = segments.front();
        auto const& last = segments.back();
        Vec const start{first.from.x - first.direction.x * capLength,
                        first.from.y - first.direction.y * capLength};
        Vec const end{last.to.x + last.direction.x * capLength,
                      last.to.y + last.direction.y * capLength};
        addCorners (start, normal (first));
        for (std::size_t i = 1; i < segments.size(); ++i)
            addJoin (segments[i - 1], segments[i]);
        addCorners (end, normal (last));
        // The minus side lies backward at the end of the buffer: move it behind the plus side.
        auto const count = std::size_t (points.data() + points.size() - minus);
        std::copy (minus, minus + count, plus);
        raster.addPolygon (points.data(), std::size_t (plus - points.data()) + count);
    }
    /** The closed stroke of segments: one loop on either side. */
    void addClosed (std::vector<Segment> const& segments, CoverageRaster& raster)
    {
        if (segments.size() == 1)
        {
            addOpen (segments, 0.0, raster);
            return;
        }
        begin (segments.size());
        for (std::size_t i = 0; i < segments.size(); ++i)
            addJoin (segments[i], segments[(i + 1) % segments.size()]);
        raster.addPolygon (points.data(), std::size_t (plus - points.data()));
        raster.addPolygon (minus, std::size_t (points.data() + points.size() - minus));
    }

private:
    // Room for both sides of a stroke of count segments: at most three points a join on
    // either side, and the two ends.
    void begin (std::size_t count)
    {
        points.resize (std::max (points.size(), 6 * count + 4));
        plus = points.data();
        minus = points.data() + points.size();
    }
    Vec normal (Segment const& s) const noexcept
    {
        return {-s.direction.y * halfWidth, s.direction.x * halfWidth};
    }
    // The plus side grows forward from the start of the buffer, the minus side backward from
    // its end.
    void addCorners (Vec const& p, Vec const& n) noexcept
    {
        *plus++ = {float (p.x + n.x), float (p.y + n.y)};
        *--minus = {float (p.x - n.x), float (p.y - n.y)};
    }
    /** The corners of both sides where in turns into out. */
    void addJoin (Segment const& in, Segment const& out) noexcept
    {
        auto const& d1 = in.direction;
        auto const& d2 = out.direction;
        auto const& b = in.to;
        auto const n1 = normal (in);
        auto const n2 = normal (out);
        auto const cross = d1.x * d2.y - d1.y * d2.x;
        // Straight on there is nothing to fill, straight back there is no outer corner: the
        // join's point lies on the line between the two corners of either side.
        if (cross == 0.0)
        {
            addCorners (b, n1);
            addCorners (b, n2);
            return;
        }
        // The outer corner lies on the side away from the turn (+1: the plus side).
        auto const side = cross > 0.0 ? -1.0 : 1.0;
        auto const mitred = detail::isMitred (d1, d2, join, miterLimit);
        // The outer sides' lines meet at b + reach, the inner sides' at b - reach.
        auto const reach =
            detail::miterReach ({n1.x * side, n1.y * side}, {n2.x * side, n2.y * side}, halfWidth);
        // Where the inner sides meet, measured back along the first segment and ahead along
        // the second from their corners at b.
        Vec const inner{b.x - reach.x, b.y - reach.y};
        auto const back =
            (inner.x - (b.x - side * n1.x)) * d1.x + (inner.y - (b.y - side * n1.y)) * d1.y;
        auto const ahead =
            (inner.x - (b.x - side * n2.x)) * d2.x + (inner.y - (b.y - side * n2.y)) * d2.y;
        auto const meets = -back <= 0.5 * in.length && ahead <= 0.5 * out.length;
        Point const innerPoint{float (inner.x), float (inner.y)};
        Point const pivot{float (b.x), float (b.y)};
        Point const miter{float (b.x + reach.x), float (b.y + reach.y)};
        if (side > 0.0)
        {
            if (mitred)
                *plus++ = miter;
            else
            {
                *plus++ = {float (b.x + n1.x), float (b.y + n1.y)};
                *plus++ = {float (b.x + n2.x), float (b.y + n2.y)};
            }
            if (meets)
                *--minus = innerPoint;
            else
            {
                *--minus = {float (b.x - n1.x), float (b.y - n1.y)};
                *--minus = pivot;
                *--minus = {float (b.x - n2.x), float (b.y - n2.y)};
            }
        }
        else
        {
            if (meets)
                *plus++ = innerPoint;
            else
            {
                *plus++ = {float (b.x + n1.x), float (b.y + n1.y)};
                *plus++ = pivot;
                *plus++ = {float (b.x + n2.x), float (b.y + n2.y)};
            }
            if (mitred)
                *--minus = miter;
            else
            {
                *--minus = {float (b.x - n1.x), float (b.y - n1.y)};
                *--minus = {float (b.x - n2.x), float (b.y - n2.y)};
            }
        }
    }

    double halfWidth;
    StrokeJoin join;
    double miterLimit;
    std::vector<Point> points;
    Point* plus = nullptr;
    Point* minus = nullptr;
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
            Segment s{};
            if (detail::makeSegment ({from.x, from.y}, {to.x, to.y}, s))
                segments.push_back (s);
        };
        for (std::size_t i = 1; i < sub.count; ++i)
            addTo (points[sub.first + i - 1], points[sub.first + i]);
        if (sub.closed && sub.count > 1)
            addTo (points[sub.first + sub.count - 1], points[sub.first]);
        if (segments.empty())
            continue;
        // There and straight back along the same line (a silent point of a trace): the stroke
        // is the first segment's alone; summed twice, its edges would come out too dark.
        if (! sub.closed && segments.size() == 2 && segments[1].from.x == segments[0].to.x &&
            segments[1].from.y == segments[0].to.y && segments[1].to.x == segments[0].from.x &&
            segments[1].to.y == segments[0].from.y)
            segments.pop_back();
        if (sub.closed)
            outline.addClosed (segments, raster);
        else
            outline.addOpen (segments, cap == StrokeCap::Square ? hw : 0.0, raster);
    }
}

} // namespace iplug::igraphics
