#include "platform/iplug/igraphics/TraceStroke.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace iplug::igraphics
{

namespace
{
constexpr int K = TraceStroke::SamplesPerPixel;
constexpr float None = std::numeric_limits<float>::infinity();

inline std::uint8_t toByte (float coverage) noexcept
{
    return static_cast<std::uint8_t> (std::min (coverage, 1.f) * 255.f + 0.5f);
}

// a where mask is set, else b.
inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

// N lines in four lanes: their ys at four samples k, from their ys at and steps per sample.
template <int N>
struct WideLines
{
    __m128 at[N];
    __m128 step[N];

    WideLines (float const* ys, float const* steps) noexcept
    {
        for (int i = 0; i < N; ++i)
        {
            at[i] = _mm_set1_ps (ys[i]);
            step[i] = _mm_set1_ps (steps[i]);
        }
    }
    __m128 y (int i, __m128 k) const noexcept
    {
        return _mm_add_ps (at[i], _mm_mul_ps (step[i], k));
    }
    __m128 highest (__m128 k) const noexcept
    {
        auto v = y (0, k);
        for (int i = 1; i < N; ++i)
            v = _mm_max_ps (v, y (i, k));
        return v;
    }
    __m128 lowest (__m128 k) const noexcept
    {
        auto v = y (0, k);
        for (int i = 1; i < N; ++i)
            v = _mm_min_ps (v, y (i, k));
        return v;
    }
};

// Takes the sections from t to u into the hull of four samples where mask is set.
inline void mergeHull (float* top, float* bottom, __m128 mask, __m128 t, __m128 u) noexcept
{
    auto const oldTop = _mm_loadu_ps (top);
    auto const oldBottom = _mm_loadu_ps (bottom);
    _mm_storeu_ps (top, select (mask, _mm_min_ps (oldTop, t), oldTop));
    _mm_storeu_ps (bottom, select (mask, _mm_max_ps (oldBottom, u), oldBottom));
}
} // namespace

bool TraceStroke::read (PolylinePath const& path, float halfWidthIn)
{
    auto const& subpaths = path.getSubpaths();
    auto const fours = path.isPolyline() && std::all_of (subpaths.begin(), subpaths.end(),
                                                         [] (auto const& sub) {
                                                             return sub.count == 4 && ! sub.closed;
                                                         });
    // Subpaths of four points follow one another in the path's points.
    if (! fours)
    {
        xs.clear();
        firstYs.clear();
        secondYs.clear();
        return false;
    }
    return read (path.getPoints().data(), subpaths.size(), halfWidthIn);
}

bool TraceStroke::read (PolylinePath::Point const* points, std::size_t n, float halfWidthIn)
{
    xs.clear();
    firstYs.clear();
    secondYs.clear();
    if (n == 0 || ! (halfWidthIn > 0.f))
        return false;
    auto const limit = halfWidthIn * (1.f + 1.f / 64.f);
    for (std::size_t i = 0; i < n; ++i)
    {
        auto const* p = points + 4 * i;
        auto const step = p[0].x - p[1].x;
        // The NaN of an infinite or undefined x fails the comparisons.
        if (! (p[1].x == p[2].x && p[0].x == p[3].x && step > 0.f && step <= limit) ||
            ! std::isfinite (p[0].x) || ! std::isfinite (p[0].y) || ! std::isfinite (p[1].y) ||
            ! std::isfinite (p[2].y) || ! std::isfinite (p[3].y))
            return false;
        if (xs.empty())
        {
            xs.push_back (p[1].x);
            firstYs.push_back (p[1].y);
            secondYs.push_back (p[2].y);
        }
        else if (! (p[1].x == xs.back() && p[1].y == firstYs.back() && p[2].y == secondYs.back()))
            return false;
        xs.push_back (p[0].x);
        firstYs.push_back (p[0].y);
        secondYs.push_back (p[3].y);
    }
    return true;
}

void TraceStroke::Sections::add (float top, float bottom) noexcept
{
    if (count == Capacity)
    {
        // Not met in the traces tried; should it happen, the last section grows to take the new
        // one in.
        ends[2 * count - 2] = std::min (ends[2 * count - 2], top);
        ends[2 * count - 1] = std::max (ends[2 * count - 1], bottom);
        return;
    }
    ends[2 * count] = top;
    ends[2 * count + 1] = bottom;
    ++count;
}

void TraceStroke::render (float halfWidthIn, StrokeJoin joinIn, float miterLimitIn, int left,
                          int top, int width, int height, std::uint8_t* pixels, int stride)
{
    CoverageMask const mask{pixels, stride};
    for (int r = 0; r < std::max (height, 0); ++r)
        std::memset (pixels + std::size_t (r) * std::size_t (stride), 0,
                     std::size_t (std::max (width, 0)));
    stroke (halfWidthIn, joinIn, miterLimitIn, left, top, width, height, mask);
}

void TraceStroke::render (float halfWidthIn, StrokeJoin joinIn, float miterLimitIn, int left,
                          int top, int width, int height, SolidOver const& over)
{
    stroke (halfWidthIn, joinIn, miterLimitIn, left, top, width, height, over);
}

template <typename Sink>
void TraceStroke::stroke (float halfWidthIn, StrokeJoin joinIn, float miterLimitIn, int left,
                          int top, int width, int height, Sink const& sink)
{
    halfWidth = double (halfWidthIn);
    join = joinIn;
    miterLimit = std::max (1.0, double (miterLimitIn));
    originX = left;
    originY = top;
    columns = std::max (width, 0);
    rows = std::max (height, 0);
    auto const samples = columns * K;
    // Three more: the last group of four samples reads and writes them back unchanged.
    tops.assign (std::size_t (samples) + 3, None);
    bottoms.assign (std::size_t (samples) + 3, -None);
    // Sample s lies at x = left + (s + 0.5) / K.
    auto const sampleAt = [this] (double x) { return (x - double (originX)) * K - 0.5; };
    auto const first = sampleAt (double (xs.front()) - halfWidth);
    auto const last = sampleAt (double (xs[xs.size() - 2]) + halfWidth);
    innerBegin = static_cast<int> (std::clamp (std::ceil (first), 0.0, double (samples)));
    innerEnd = static_cast<int> (
        std::clamp (std::floor (last) + 1.0, double (innerBegin), double (samples)));
    ends.assign (std::size_t (innerBegin + samples - innerEnd), Sections{});
    for (std::size_t i = 1; i < xs.size(); ++i)
        addBracket (i);
    resolve (sink);
}

void TraceStroke::addBracket (std::size_t i)
{
    Vec const corners[4] = {{xs[i], firstYs[i]},
                            {xs[i - 1], firstYs[i - 1]},
                            {xs[i - 1], secondYs[i - 1]},
                            {xs[i], secondYs[i]}};
    Segment segments[3];
    int count = 0;
    for (int k = 1; k < 4; ++k)
        count += detail::makeSegment (corners[k - 1], corners[k], segments[count]) ? 1 : 0;
    addRectangle (segments[0]);
    addRectangle (segments[count - 1]);
    if (count == 3)
        addVertical (segments[0], segments[1], segments[2]);
    else
        addJoin (segments[0], segments[1]);
}

void TraceStroke::addRectangle (Segment const& s)
{
    // Its long sides lie halfWidth / |cos| above and below the segment's line; its ends are
    // the perpendiculars through the segment's ends, which bound y where the segment is not
    // level and only x where it is.
    auto const& d = s.direction;
    auto const n = Vec{-d.y * halfWidth, d.x * halfWidth};
    auto const minX = std::min (s.from.x, s.to.x) - std::abs (n.x);
    auto const maxX = std::max (s.from.x, s.to.x) + std::abs (n.x);
    int s0 = 0;
    int s1 = 0;
    if (! sampleRange (minX, maxX, s0, s1))
        return;
    auto const x0 = double (originX) + (double (s0) + 0.5) / K;
    auto const slope = d.y / d.x;
    auto const reach = halfWidth / std::abs (d.x);
    auto const centre = s.from.y + (x0 - s.from.x) * slope;
    Lines<2> above;
    Lines<2> below;
    above.set (0, centre - reach, slope);
    below.set (0, centre + reach, slope);
    if (d.y == 0.0)
    {
        above.set (1, -double (None), 0.0);
        below.set (1, double (None), 0.0);
    }
    else
    {
        // (p - from) . d >= 0 and (p - to) . d <= 0.
        auto const across = -d.x / d.y;
        auto const start = s.from.y + (x0 - s.from.x) * across;
        auto const end = s.to.y + (x0 - s.to.x) * across;
        if (d.y > 0.0)
        {
            above.set (1, start, across);
            below.set (1, end, across);
        }
        else
        {
            above.set (1, end, across);
            below.set (1, start, across);
        }
    }
    addSections (s0, s1, above, below);
}

void TraceStroke::addJoin (Segment const& in, Segment const& out)
{
    auto const& d1 = in.direction;
    auto const& d2 = out.direction;
    auto const cross = d1.x * d2.y - d1.y * d2.x;
    // Straight on there is nothing to fill, straight back there is no outer corner.
    if (cross == 0.0)
        return;
    auto const side = cross > 0.0 ? -1.0 : 1.0;
    auto const& b = in.to;
    Vec const n1{-d1.y * halfWidth * side, d1.x * halfWidth * side};
    Vec const n2{-d2.y * halfWidth * side, d2.x * halfWidth * side};
    if (! detail::isMitred (d1, d2, join, miterLimit))
    {
        Vec const wedge[3] = {b, {b.x + n1.x, b.y + n1.y}, {b.x + n2.x, b.y + n2.y}};
        addConvex (wedge, 3);
        return;
    }
    auto const reach = detail::miterReach (n1, n2, halfWidth);
    Vec const wedge[4] = {
        b, {b.x + n1.x, b.y + n1.y}, {b.x + reach.x, b.y + reach.y}, {b.x + n2.x, b.y + n2.y}};
    addConvex (wedge, 4);
}

double TraceStroke::verticalJoin (Segment const& link, Segment const& vertical, double x,
                                  Lines<2>& above, Lines<2>& below) const noexcept
{
    // The link ends where the vertical starts, or starts where it ends, from the vertical's
    // right either way. The outer corner lies left of the vertical, on the link's outer side:
    // the link's corner b + n on one hand and b - (halfWidth, 0) on the other, with the miter's
    // tip on the vertical's outer side between them, or the bevel.
    auto const& d = link.direction;
    auto const sigma = vertical.direction.y;
    auto const arrives = d.x < 0.0;
    auto const& b = arrives ? link.to : link.from;
    Vec const n{-sigma * halfWidth * d.y, sigma * halfWidth * d.x};
    // The corner lies beyond b, in y, on the side of n.
    auto const beyond = n.y > 0.0;
    int na = 0;
    int nb = 0;
    auto const add = [&] (bool lineAbove, double at, double slope)
    {
        if (lineAbove)
            above.set (na++, at, slope);
        else
            below.set (nb++, at, slope);
    };
    // Edges within a thousandth of a pixel of vertical only bound x.
    constexpr auto upright = 1.0 / 1024.0;
    add (beyond, b.y, 0.0);
    if (std::abs (n.x) > upright)
        // The link's end: the corner lies past it.
        add (d.x * d.y < 0.0, b.y + (x - b.x) * (-d.x / d.y), -d.x / d.y);
    if (std::abs (halfWidth + n.x) > upright)
    {
        if (detail::isMitred (arrives ? d : vertical.direction, arrives ? vertical.direction : d,
                              join, miterLimit))
        {
            auto const slope = d.y / d.x;
            add (! beyond, b.y + n.y + (x - b.x - n.x) * slope, slope);
        }
        else
        {
            auto const slope = n.y / (halfWidth + n.x);
            add (! beyond, b.y + (x - b.x + halfWidth) * slope, slope);
        }
    }
    for (; na < 2; ++na)
        above.set (na, -double (None), 0.0);
    for (; nb < 2; ++nb)
        below.set (nb, double (None), 0.0);
    return b.x + std::max (n.x, 0.0);
}

void TraceStroke::addVertical (Segment const& in, Segment const& vertical, Segment const& out)
{
    // Its box, from halfWidth left of it to halfWidth right, holds the joins' x ranges.
    auto const x = vertical.from.x;
    int s0 = 0;
    int s1 = 0;
    if (! sampleRange (x - halfWidth, x + halfWidth, s0, s1))
        return;
    auto const top = float (std::min (vertical.from.y, vertical.to.y));
    auto const bottom = float (std::max (vertical.from.y, vertical.to.y));
    auto const x0 = double (originX) + (double (s0) + 0.5) / K;
    Lines<2> above[2];
    Lines<2> below[2];
    double right[2];
    for (int k = 0; k < 2; ++k)
        right[k] = verticalJoin (k == 0 ? in : out, vertical, x0, above[k], below[k]);
    // The ends are set by the first vertical and the last, so every vertical lies between
    // them: the box and the joins' sections at once, four samples at a time; lanes past the
    // box change nothing.
    WideLines<2> const joinAbove[2] = {{above[0].at, above[0].step}, {above[1].at, above[1].step}};
    WideLines<2> const joinBelow[2] = {{below[0].at, below[0].step}, {below[1].at, below[1].step}};
    __m128 last[2];
    for (int j = 0; j < 2; ++j)
        last[j] = _mm_set1_ps (float ((right[j] - double (originX)) * K - 0.5 - double (s0)));
    auto const boxTop = _mm_set1_ps (top);
    auto const boxBottom = _mm_set1_ps (bottom);
    auto const none = _mm_set1_ps (None);
    auto const noneBelow = _mm_set1_ps (-None);
    auto const end = _mm_set1_ps (float (s1 - s0));
    auto const four = _mm_set1_ps (4.f);
    auto k = _mm_setr_ps (0.f, 1.f, 2.f, 3.f);
    for (int s = s0; s <= s1; s += 4)
    {
        auto t = boxTop;
        auto u = boxBottom;
        for (int j = 0; j < 2; ++j)
        {
            auto const jt = joinAbove[j].highest (k);
            auto const ju = joinBelow[j].lowest (k);
            auto const inside = _mm_and_ps (_mm_cmple_ps (k, last[j]), _mm_cmplt_ps (jt, ju));
            t = _mm_min_ps (t, select (inside, jt, none));
            u = _mm_max_ps (u, select (inside, ju, noneBelow));
        }
        mergeHull (tops.data() + s, bottoms.data() + s, _mm_cmple_ps (k, end), t, u);
        k = _mm_add_ps (k, four);
    }
}

bool TraceStroke::sampleRange (double x0, double x1, int& s0, int& s1) const noexcept
{
    // Sample s lies at x = left + (s + 0.5) / K: the first at or after x0, the last at or
    // before x1, both within the area.
    auto const first = std::max ((x0 - double (originX)) * K - 0.5, 0.0);
    auto const last = std::min ((x1 - double (originX)) * K - 0.5, double (columns * K - 1));
    if (! (first <= last))
        return false;
    s0 = static_cast<int> (first);
    s0 += double (s0) < first ? 1 : 0;
    s1 = static_cast<int> (last);
    return s0 <= s1;
}

void TraceStroke::addConvex (Vec const* p, int n)
{
    auto minX = p[0].x;
    auto maxX = p[0].x;
    // Twice the signed area, from the first point.
    auto area = 0.0;
    for (int k = 1; k < n; ++k)
    {
        minX = std::min (minX, p[k].x);
        maxX = std::max (maxX, p[k].x);
        if (k + 1 < n)
            area += (p[k].x - p[0].x) * (p[k + 1].y - p[0].y) -
                    (p[k + 1].x - p[0].x) * (p[k].y - p[0].y);
    }
    int s0 = 0;
    int s1 = 0;
    if (area == 0.0 || ! sampleRange (minX, maxX, s0, s1))
        return;
    // Above the polygon lie the half-planes of the edges it lies below, and below it those of
    // the edges it lies above: its section at x is from the lowest y of the first lines to the
    // highest of the others. Edges within a thousandth of a pixel of vertical only bound x.
    Lines<3> above;
    Lines<3> below;
    int na = 0;
    int nb = 0;
    auto const x0 = double (originX) + (double (s0) + 0.5) / K;
    for (int k = 0; k < n; ++k)
    {
        auto const& a = p[k];
        auto const& b = p[k + 1 < n ? k + 1 : 0];
        auto const dx = b.x - a.x;
        if (std::abs (dx) <= 1.0 / 1024.0)
            continue;
        auto const slope = (b.y - a.y) / dx;
        auto const at = a.y + (x0 - a.x) * slope;
        if ((dx > 0.0) == (area > 0.0))
            above.set (na++, at, slope);
        else
            below.set (nb++, at, slope);
    }
    for (; na < 3; ++na)
        above.set (na, -double (None), 0.0);
    for (; nb < 3; ++nb)
        below.set (nb, double (None), 0.0);
    addSections (s0, s1, above, below);
}

template <int N>
void TraceStroke::Lines<N>::set (int i, double at, double slope) noexcept
{
    this->at[i] = float (at);
    step[i] = float (slope / K);
}

template <int N>
void TraceStroke::addSections (int s0, int s1, Lines<N> const& above, Lines<N> const& below)
{
    auto const a = std::max (s0, innerBegin);
    auto const b = std::min (s1 + 1, innerEnd);
    if (a < b)
    {
        // Four samples at a time; lanes past the range change nothing.
        WideLines<N> const wideAbove (above.at, above.step);
        WideLines<N> const wideBelow (below.at, below.step);
        auto k = _mm_add_ps (_mm_set1_ps (float (a - s0)), _mm_setr_ps (0.f, 1.f, 2.f, 3.f));
        auto const four = _mm_set1_ps (4.f);
        auto const end = _mm_set1_ps (float (b - s0));
        for (int s = a; s < b; s += 4)
        {
            auto const t = wideAbove.highest (k);
            auto const u = wideBelow.lowest (k);
            mergeHull (tops.data() + s, bottoms.data() + s,
                       _mm_and_ps (_mm_cmplt_ps (t, u), _mm_cmplt_ps (k, end)), t, u);
            k = _mm_add_ps (k, four);
        }
    }
    auto const endSample = [&] (int s)
    {
        auto const k = float (s - s0);
        auto t = above.at[0] + above.step[0] * k;
        auto u = below.at[0] + below.step[0] * k;
        for (int i = 1; i < N; ++i)
        {
            t = std::max (t, above.at[i] + above.step[i] * k);
            u = std::min (u, below.at[i] + below.step[i] * k);
        }
        if (t < u)
            endSections (s).add (t, u);
    };
    for (int s = s0; s < std::min (a, s1 + 1); ++s)
        endSample (s);
    for (int s = std::max (b, s0); s <= s1; ++s)
        endSample (s);
}

TraceStroke::Sections& TraceStroke::endSections (int s) noexcept
{
    return ends[std::size_t (s < innerBegin ? s : innerBegin + (s - innerEnd))];
}

bool TraceStroke::accumulate (float top, float bottom, int& ru, int& rl) noexcept
{
    auto const u = std::max (top - float (originY), 0.f);
    auto const l = std::min (bottom - float (originY), float (rows));
    if (! (u < l))
        return false;
    ru = static_cast<int> (u);
    rl = static_cast<int> (l);
    if (ru == rl)
    {
        partial[std::size_t (ru)] += l - u;
        return true;
    }
    partial[std::size_t (ru)] += float (ru + 1) - u;
    whole[std::size_t (ru + 1)] += 1.f;
    whole[std::size_t (rl)] -= 1.f;
    partial[std::size_t (rl)] += l - float (rl);
    return true;
}

template <typename Sink>
void TraceStroke::resolve (Sink const& sink)
{
    // Per row of a column: the summed lengths of the samples' sections in partial rows, and
    // the changes in the number of samples that cover whole rows.
    partial.assign (std::size_t (rows) + 1, 0.f);
    whole.assign (std::size_t (rows) + 1, 0.f);
    // The full rows of up to four neighbouring columns, filled together.
    Runs runs;
    for (int c = 0; c < columns; ++c)
    {
        if (c * K < innerBegin || (c + 1) * K > innerEnd)
        {
            resolveEndColumn (c, sink);
            continue;
        }
        auto first = rows;
        auto last = -1;
        // Rows from fullFrom to fullTo lie inside every sample's section.
        auto fullFrom = 0;
        auto fullTo = rows;
        for (int k = 0; k < K; ++k)
        {
            int ru = 0;
            int rl = 0;
            if (! accumulate (tops[std::size_t (c * K + k)], bottoms[std::size_t (c * K + k)], ru,
                              rl))
            {
                fullTo = 0;
                continue;
            }
            first = std::min (first, ru);
            last = std::max (last, rl);
            fullFrom = std::max (fullFrom, ru + 1);
            fullTo = std::min (fullTo, rl);
        }
        auto covered = 0.f;
        // Rows inside every sample's section are full; within them only the first can hold a
        // sample's start of whole rows.
        auto const f0 = std::max (fullFrom, first);
        auto const f1 = std::min (fullTo, last + 1);
        if (f0 + 1 < f1)
        {
            emitRows (c, first, f0, covered, sink);
            covered += whole[std::size_t (f0)];
            whole[std::size_t (f0)] = 0.f;
            partial[std::size_t (f0)] = 0.f;
            if (runs.count == 4 || (runs.count > 0 && runs.column + runs.count != c))
                runs.flush (sink);
            if (runs.count == 0)
                runs.column = c;
            runs.from[runs.count] = f0;
            runs.to[runs.count++] = f1;
            emitRows (c, f1, last + 1, covered, sink);
        }
        else
            emitRows (c, first, last + 1, covered, sink);
    }
    runs.flush (sink);
}

void TraceStroke::SolidOver::put4 (int c, int r, std::uint32_t four) const noexcept
{
    if (four == 0)
        return;
    // Two pixels to a register in 16-bit lanes: the source in each coverage, then over the
    // pixels, rounded as multiply and over round.
    auto* const first = reinterpret_cast<std::uint8_t*> (&at (c, r));
    std::uint32_t* p[4] = {reinterpret_cast<std::uint32_t*> (first),
                           reinterpret_cast<std::uint32_t*> (first + stride),
                           reinterpret_cast<std::uint32_t*> (first + 2 * std::ptrdiff_t (stride)),
                           reinterpret_cast<std::uint32_t*> (first + 3 * std::ptrdiff_t (stride))};
    auto const zero = _mm_setzero_si128();
    auto const pixelsIn = _mm_setr_epi32 (int (*p[0]), int (*p[1]), int (*p[2]), int (*p[3]));
    auto const coverage = _mm_unpacklo_epi8 (_mm_cvtsi32_si128 (int (four)), zero);
    // Each pixel's coverage in its four lanes.
    auto const spreadLanes = _mm_unpacklo_epi16 (coverage, coverage);
    auto const coverageLo = _mm_unpacklo_epi32 (spreadLanes, spreadLanes);
    auto const coverageHi = _mm_unpackhi_epi32 (spreadLanes, spreadLanes);
    auto const colour = _mm_unpacklo_epi8 (_mm_set1_epi32 (int (source)), zero);
    auto const inLo = detail::multiply16 (colour, coverageLo);
    auto const inHi = detail::multiply16 (colour, coverageHi);
    auto const underLo =
        detail::multiply16 (_mm_unpacklo_epi8 (pixelsIn, zero), detail::keepUnder16 (inLo));
    auto const underHi =
        detail::multiply16 (_mm_unpackhi_epi8 (pixelsIn, zero), detail::keepUnder16 (inHi));
    auto const out =
        _mm_adds_epu8 (_mm_packus_epi16 (inLo, inHi), _mm_packus_epi16 (underLo, underHi));
    alignas (16) std::uint32_t result[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (result), out);
    for (int i = 0; i < 4; ++i)
        *p[i] = result[i];
}

void TraceStroke::SolidOver::fillColumns (int c, int n, int const* from,
                                          int const* to) const noexcept
{
    auto lo = from[0];
    auto hi = to[0];
    for (int i = 1; i < n; ++i)
    {
        lo = std::max (lo, from[i]);
        hi = std::min (hi, to[i]);
    }
    if (n < 4 || source >> 24 != 255 || lo >= hi)
    {
        for (int i = 0; i < n; ++i)
            fill (c + i, from[i], to[i]);
        return;
    }
    // The rows all four share, four pixels to a store; the rest column by column.
    auto const four = _mm_set1_epi32 (int (source));
    auto* row = reinterpret_cast<std::uint8_t*> (&at (c, lo));
    for (int r = lo; r < hi; ++r, row += stride)
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (row), four);
    for (int i = 0; i < 4; ++i)
    {
        fill (c + i, from[i], lo);
        fill (c + i, hi, to[i]);
    }
}

template <typename Sink>
void TraceStroke::emitRows (int c, int from, int to, float& covered, Sink const& sink)
{
    // The running count of samples that cover whole rows, plus the partial rows' lengths, as
    // bytes; four rows at a time, each computed as the single rows are. The sums are left zero.
    auto const end = std::min (to, rows);
    auto r = from;
    auto const ones = _mm_set1_ps (1.f);
    auto const full = _mm_set1_ps (255.f);
    auto const half = _mm_set1_ps (0.5f);
    auto const perSample = _mm_set1_ps (1.f / K);
    auto carry = _mm_set1_ps (covered);
    for (; r + 4 <= end; r += 4)
    {
        auto w = _mm_loadu_ps (whole.data() + r);
        w = _mm_add_ps (w, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (w), 4)));
        w = _mm_add_ps (w, _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (w), 8)));
        auto const count = _mm_add_ps (carry, w);
        carry = _mm_shuffle_ps (count, count, _MM_SHUFFLE (3, 3, 3, 3));
        auto const coverage =
            _mm_mul_ps (_mm_add_ps (count, _mm_loadu_ps (partial.data() + r)), perSample);
        auto const bytes =
            _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (_mm_min_ps (coverage, ones), full), half));
        auto const packed = _mm_packus_epi16 (_mm_packs_epi32 (bytes, bytes), bytes);
        auto const four = static_cast<std::uint32_t> (_mm_cvtsi128_si32 (packed));
        sink.put4 (c, r, four);
        _mm_storeu_ps (whole.data() + r, _mm_setzero_ps());
        _mm_storeu_ps (partial.data() + r, _mm_setzero_ps());
    }
    covered = _mm_cvtss_f32 (carry);
    for (; r < to; ++r)
    {
        covered += whole[std::size_t (r)];
        if (r < rows)
            sink.put (c, r, toByte ((covered + partial[std::size_t (r)]) / K));
        whole[std::size_t (r)] = 0.f;
        partial[std::size_t (r)] = 0.f;
    }
}

template <typename Sink>
void TraceStroke::resolveEndColumn (int c, Sink const& sink)
{
    // Every sample's sections, joined where they overlap.
    auto first = rows;
    auto last = -1;
    for (int k = 0; k < K; ++k)
    {
        auto const s = c * K + k;
        Sections sections;
        if (s >= innerBegin && s < innerEnd)
        {
            if (tops[std::size_t (s)] < bottoms[std::size_t (s)])
                sections.add (tops[std::size_t (s)], bottoms[std::size_t (s)]);
        }
        else
            sections = endSections (s);
        // Sorted by their tops (a handful at most), then joined.
        auto& e = sections.ends;
        for (int i = 1; i < sections.count; ++i)
            for (int j = i; j > 0 && e[std::size_t (2 * j)] < e[std::size_t (2 * j - 2)]; --j)
            {
                std::swap (e[std::size_t (2 * j)], e[std::size_t (2 * j - 2)]);
                std::swap (e[std::size_t (2 * j + 1)], e[std::size_t (2 * j - 1)]);
            }
        auto const take = [&] (float t, float b)
        {
            int ru = 0;
            int rl = 0;
            if (accumulate (t, b, ru, rl))
            {
                first = std::min (first, ru);
                last = std::max (last, rl);
            }
        };
        for (int i = 0; i < sections.count;)
        {
            auto const t = e[std::size_t (2 * i)];
            auto b = e[std::size_t (2 * i + 1)];
            for (++i; i < sections.count && e[std::size_t (2 * i)] <= b; ++i)
                b = std::max (b, e[std::size_t (2 * i + 1)]);
            take (t, b);
        }
    }
    auto covered = 0.f;
    if (first <= last)
        emitRows (c, first, last + 1, covered, sink);
}

} // namespace iplug::igraphics
