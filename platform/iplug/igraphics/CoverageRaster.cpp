#include "platform/iplug/igraphics/CoverageRaster.h"

#include "platform/cpu/HotLoop.h"
#include "platform/iplug/igraphics/CoverageRasterLoops.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace iplug::igraphics
{

namespace
{
// Turns an edge to run downward: downward edges add coverage (+1), upward ones take it away
// (-1).
inline float pointDown (float& x0, float& y0, float& x1, float& y1) noexcept
{
    if (y0 <= y1)
        return 1.f;
    std::swap (x0, x1);
    std::swap (y0, y1);
    return -1.f;
}

// Rows kept above and below the area, so that polygons reaching a little beyond it take the
// fast path; they are never resolved.
constexpr int Margin = CoverageRaster::Margin;
constexpr int Block = CoverageRaster::Block;

// Adds near and far to n rows of two neighbouring columns, four rows at a time.
inline void addRunNarrow (float* __restrict__ nearColumn, float* __restrict__ farColumn, int n,
                          float near, float far) noexcept
{
    auto const nearStep = _mm_set1_ps (near);
    auto const farStep = _mm_set1_ps (far);
    int r = 0;
    for (; r + 4 <= n; r += 4)
    {
        _mm_storeu_ps (nearColumn + r, _mm_add_ps (_mm_loadu_ps (nearColumn + r), nearStep));
        _mm_storeu_ps (farColumn + r, _mm_add_ps (_mm_loadu_ps (farColumn + r), farStep));
    }
    for (; r < n; ++r)
    {
        nearColumn[r] += near;
        farColumn[r] += far;
    }
}

// Adds the shares of a steep edge to n rows of two neighbouring columns: the share right of its
// crossing starts at inside and moves by step from row to row. Four rows at a time, each
// computed as the single rows are.
inline void addSlopedRunNarrow (float* __restrict__ nearColumn, float* __restrict__ farColumn,
                                int n, float d, float inside, float step) noexcept
{
    auto const dd = _mm_set1_ps (d);
    auto const start = _mm_set1_ps (inside);
    auto const slope = _mm_set1_ps (step);
    auto k4 = _mm_setr_ps (0.f, 1.f, 2.f, 3.f);
    auto const four = _mm_set1_ps (4.f);
    int k = 0;
    for (; k + 4 <= n; k += 4)
    {
        auto const right = _mm_mul_ps (dd, _mm_add_ps (start, _mm_mul_ps (k4, slope)));
        _mm_storeu_ps (nearColumn + k,
                       _mm_add_ps (_mm_loadu_ps (nearColumn + k), _mm_sub_ps (dd, right)));
        _mm_storeu_ps (farColumn + k, _mm_add_ps (_mm_loadu_ps (farColumn + k), right));
        k4 = _mm_add_ps (k4, four);
    }
    for (; k < n; ++k)
    {
        auto const right = d * (inside + float (k) * step);
        nearColumn[k] += d - right;
        farColumn[k] += right;
    }
}

} // namespace

CoverageRaster::CoverageRaster()
    : wide (qm::cpu::hasX86_64_V3())
{
}

void CoverageRaster::setWideRegisters (bool on) noexcept { wide = on && qm::cpu::hasX86_64_V3(); }

inline void CoverageRaster::addRun (float* nearColumn, float* farColumn, int n, float near,
                                    float far) noexcept
{
    if (wide && n >= detail::WideRunRows)
        detail::addRunWide (nearColumn, farColumn, n, near, far);
    else
        addRunNarrow (nearColumn, farColumn, n, near, far);
}

inline void CoverageRaster::addSlopedRun (float* nearColumn, float* farColumn, int n, float d,
                                          float inside, float step) noexcept
{
    if (wide && n >= detail::WideRunRows)
        detail::addSlopedRunWide (nearColumn, farColumn, n, d, inside, step);
    else
        addSlopedRunNarrow (nearColumn, farColumn, n, d, inside, step);
}

void CoverageRaster::reset (int left, int top, int width, int height)
{
    originX = left;
    originY = top;
    columns = std::max (width, 0);
    rows = std::max (height, 0);
    blockRows = (rows + Block - 1) / Block * Block;
    pitch = blockRows + 2 * Margin;
    auto const size = std::size_t (columns + 2) * std::size_t (pitch);
    // The cells stay zero between uses; only edges never resolved leave some behind.
    if (used || cells.size() < size)
        cells.assign (std::max (size, cells.size()), 0.f);
    used = false;
    marginsUsed = false;
}

inline void CoverageRaster::addSpan (int row, float xa, float xb, float d) noexcept
{
    auto lo = std::min (xa, xb);
    auto hi = std::max (xa, xb);
    auto const length = hi - lo;
    auto const right = float (columns);
    // Most spans of a steep edge stay in one cell: the area right of the mean crossing.
    if (lo >= 0.f && hi < right)
    {
        auto const column = static_cast<int> (lo);
        if (float (column + 1) >= hi)
        {
            auto const inside = 0.5f * (lo + hi) - float (column);
            cell (column, row) += d * (1.f - inside);
            cell (column + 1, row) += d * inside;
            return;
        }
    }
    if (length < 1e-6f)
    {
        // Too steep to split: one crossing at the mean position.
        auto const x = std::clamp (0.5f * (lo + hi), 0.f, right);
        auto const column = static_cast<int> (x);
        auto const inside = x - float (column);
        cell (column, row) += d * (1.f - inside);
        cell (column + 1, row) += d * inside;
        return;
    }
    // Left of the area the span covers every pixel of the row to its right in full.
    if (lo < 0.f)
    {
        cell (0, row) += d * (std::min (hi, 0.f) - lo) / length;
        lo = 0.f;
    }
    hi = std::min (hi, right);
    if (hi <= lo)
        return;
    // Each cell takes the share of d that lies over it, split by where it crosses the cell.
    auto const perUnit = d / length;
    for (auto column = static_cast<int> (lo); float (column) < hi; ++column)
    {
        auto const u = std::max (lo, float (column));
        auto const v = std::min (hi, float (column + 1));
        auto const share = perUnit * (v - u);
        auto const inside = 0.5f * (u + v) - float (column);
        cell (column, row) += share * (1.f - inside);
        cell (column + 1, row) += share * inside;
    }
}

void CoverageRaster::addEdge (float x0, float y0, float x1, float y1) noexcept
{
    used = true;
    x0 -= float (originX);
    x1 -= float (originX);
    y0 -= float (originY);
    y1 -= float (originY);
    // Zero when all four are finite: an infinity or a NaN makes the sum NaN.
    if (! ((x0 - x0) + (y0 - y0) + (x1 - x1) + (y1 - y1) == 0.f))
        return;
    if (y0 == y1)
        return;
    auto const direction = pointDown (x0, y0, x1, y1);
    if (y1 <= 0.f || y0 >= float (rows))
        return;
    // The rows it touches, rounded by integer conversion: exact here, where y1 > 0 and
    // y0 < rows, and ends beyond the area are cut off first.
    auto const above = y0 <= 0.f;
    auto const below = y1 >= float (rows);
    auto const y0Row = above ? 0 : static_cast<int> (y0);
    auto const y1Row = below ? rows : static_cast<int> (y1);
    auto const firstRow = y0Row;
    auto const endRow = below || float (y1Row) == y1 ? y1Row : y1Row + 1;
    auto const heightIn = [y0, y1] (int r)
    { return std::min (y1, float (r + 1)) - std::max (y0, float (r)); };

    if (x0 == x1)
    {
        // Vertical: two runs of whole rows in two neighbouring columns, partial rows at the ends.
        auto const x = std::clamp (x0, 0.f, float (columns));
        auto const column = static_cast<int> (x);
        auto const near = direction * (1.f - (x - float (column)));
        auto const far = direction * (x - float (column));
        float* left = this->column (column);
        float* right = left + pitch;
        left[firstRow] += near * heightIn (firstRow);
        right[firstRow] += far * heightIn (firstRow);
        auto const lastRow = endRow - 1;
        if (lastRow > firstRow + 1)
            addRun (left + firstRow + 1, right + firstRow + 1, lastRow - firstRow - 1, near, far);
        if (lastRow > firstRow)
        {
            left[lastRow] += near * heightIn (lastRow);
            right[lastRow] += far * heightIn (lastRow);
        }
        return;
    }

    auto const dxdy = (x1 - x0) / (y1 - y0);
    auto const xAt = [x0, y0, dxdy] (float y) { return x0 + (y - y0) * dxdy; };
    // Whole rows lie between the partial first and last ones.
    auto const firstFull = above || float (y0Row) == y0 ? y0Row : y0Row + 1;
    auto const endFull = y1Row;
    if (firstFull >= endFull)
    {
        for (int r = firstRow; r < endRow; ++r)
        {
            auto const ya = std::max (y0, float (r));
            auto const yb = std::min (y1, float (r + 1));
            addSpan (r, xAt (ya), xAt (yb), (yb - ya) * direction);
        }
        return;
    }
    if (firstRow < firstFull)
        addSpan (firstRow, xAt (std::max (y0, float (firstRow))), xAt (float (firstFull)),
                 (float (firstFull) - std::max (y0, float (firstRow))) * direction);
    auto const right = float (columns);
    for (int r = firstFull; r < endFull;)
    {
        auto const top = xAt (float (r));
        auto const bottom = top + dxdy;
        auto const lo = std::min (top, bottom);
        auto const hi = std::max (top, bottom);
        auto const column = static_cast<int> (lo);
        if (lo < 0.f || hi >= right || float (column + 1) < hi)
        {
            addSpan (r, top, bottom, direction);
            ++r;
            continue;
        }
        // A steep edge stays in one column for a run of rows: the share right of its crossing
        // moves by dxdy from row to row.
        auto run = endFull - r;
        if (dxdy > 0.f)
            run = std::min (run, static_cast<int> ((float (column + 1) - top) / dxdy));
        else if (dxdy < 0.f)
            run = std::min (run, static_cast<int> ((top - float (column)) / -dxdy));
        run = std::max (run, 1);
        float* near = &cell (column, r);
        addSlopedRun (near, near + pitch, run, direction, 0.5f * (top + bottom) - float (column),
                      dxdy);
        r += run;
    }
    if (endFull < endRow)
        addSpan (endFull, xAt (float (endFull)), xAt (std::min (y1, float (endFull + 1))),
                 (std::min (y1, float (endFull + 1)) - float (endFull)) * direction);
}

inline void CoverageRaster::addInsideSpan (int row, float xa, float xb, float d) noexcept
{
    auto const lo = std::min (xa, xb);
    auto const hi = std::max (xa, xb);
    auto const first = static_cast<int> (lo);
    float* near = storage (first) + row;
    // Most spans stay in one cell: the area right of the mean crossing.
    if (float (first + 1) >= hi)
    {
        auto const inside = 0.5f * (lo + hi) - float (first);
        near[0] += d * (1.f - inside);
        near[pitch] += d * inside;
        return;
    }
    // Each cell takes the share of d that lies over it, split by where it crosses the cell.
    auto const perUnit = d / (hi - lo);
    auto const middle = float (first + 1);
    if (middle + 1.f >= hi)
    {
        // Two cells, as the loop below adds them.
        auto const share = perUnit * (middle - lo);
        auto const inside = 0.5f * (lo + middle) - float (first);
        auto const rest = perUnit * (hi - middle);
        auto const restInside = 0.5f * (middle + hi) - middle;
        near[0] += share * (1.f - inside);
        near[pitch] += share * inside;
        near[pitch] += rest * (1.f - restInside);
        near[2 * pitch] += rest * restInside;
        return;
    }
    auto u = lo;
    for (auto column = first;; ++column)
    {
        auto const v = std::min (hi, float (column + 1));
        auto const share = perUnit * (v - u);
        auto const inside = 0.5f * (u + v) - float (column);
        near[0] += share * (1.f - inside);
        near[pitch] += share * inside;
        if (v >= hi)
            return;
        near += pitch;
        u = v;
    }
}

[[gnu::always_inline]] inline void CoverageRaster::addInsideEdge (float x0, float y0, float x1,
                                                                  float y1) noexcept
{
    if (y0 == y1)
        return;
    auto const direction = pointDown (x0, y0, x1, y1);
    // Rows count from the top of the margin, where the integer conversion rounds down. The
    // edge touches rows first to last: an end on a row's top leaves that row out.
    auto const first = static_cast<int> (y0);
    auto const below = static_cast<int> (y1);
    auto const last = float (below) == y1 ? below - 1 : below;
    if (x0 == x1)
    {
        // Vertical: two runs of whole rows in two neighbouring columns, partial rows at the ends.
        auto const column = static_cast<int> (x0);
        auto const far = direction * (x0 - float (column));
        auto const near = direction - far;
        float* left = storage (column);
        float* right = left + pitch;
        if (last == first)
        {
            left[first] += near * (y1 - y0);
            right[first] += far * (y1 - y0);
            return;
        }
        auto const top = float (first + 1) - y0;
        left[first] += near * top;
        right[first] += far * top;
        if (last > first + 1)
            addRun (left + first + 1, right + first + 1, last - first - 1, near, far);
        auto const bottom = y1 - float (last);
        left[last] += near * bottom;
        right[last] += far * bottom;
        return;
    }
    if (last == first)
    {
        addInsideSpan (first, x0, x1, (y1 - y0) * direction);
        return;
    }
    auto const dxdy = (x1 - x0) / (y1 - y0);
    auto const xAt = [x0, y0, dxdy] (float y) { return x0 + (y - y0) * dxdy; };
    addInsideSpan (first, x0, xAt (float (first + 1)), (float (first + 1) - y0) * direction);
    // Whole rows between the partial first and last ones.
    for (int r = first + 1; r < last;)
    {
        auto const top = xAt (float (r));
        auto const bottom = top + dxdy;
        auto const lo = std::min (top, bottom);
        auto const hi = std::max (top, bottom);
        auto const column = static_cast<int> (lo);
        if (float (column + 1) < hi)
        {
            addInsideSpan (r, top, bottom, direction);
            ++r;
            continue;
        }
        // A steep edge stays in one column for a run of rows: the share right of its crossing
        // moves by dxdy from row to row.
        auto run = last - r;
        if (dxdy > 0.f)
            run = std::min (run, static_cast<int> ((float (column + 1) - top) / dxdy));
        else
            run = std::min (run, static_cast<int> ((top - float (column)) / -dxdy));
        run = std::max (run, 1);
        float* near = storage (column) + r;
        addSlopedRun (near, near + pitch, run, direction, 0.5f * (top + bottom) - float (column),
                      dxdy);
        r += run;
    }
    addInsideSpan (last, xAt (float (last)), x1, (y1 - float (last)) * direction);
}

void CoverageRaster::addPolygon (Point const* points, std::size_t n) noexcept
{
    if (n < 2)
        return;
    auto const dx = float (originX);
    auto const dy = float (originY - Margin);
    // The bounds, two points at a time; t - t is NaN where t is infinite or NaN.
    auto const origin = _mm_setr_ps (dx, dy, dx, dy);
    auto lo = _mm_set1_ps (HUGE_VALF);
    auto hi = _mm_set1_ps (-HUGE_VALF);
    auto invalid = _mm_setzero_ps();
    auto const bound = [&] (__m128 pair)
    {
        auto const p = _mm_sub_ps (pair, origin);
        lo = _mm_min_ps (lo, p);
        hi = _mm_max_ps (hi, p);
        auto const zero = _mm_sub_ps (p, p);
        invalid = _mm_or_ps (invalid, _mm_cmpunord_ps (zero, zero));
    };
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2)
        bound (_mm_loadu_ps (&points[i].x));
    if (i < n)
        bound (_mm_setr_ps (points[i].x, points[i].y, points[i].x, points[i].y));
    lo = _mm_min_ps (lo, _mm_movehl_ps (lo, lo));
    hi = _mm_max_ps (hi, _mm_movehl_ps (hi, hi));
    auto const minX = _mm_cvtss_f32 (lo);
    auto const minY = _mm_cvtss_f32 (_mm_shuffle_ps (lo, lo, 1));
    auto const maxX = _mm_cvtss_f32 (hi);
    auto const maxY = _mm_cvtss_f32 (_mm_shuffle_ps (hi, hi, 1));
    auto const right = float (columns);
    auto const top = float (Margin);
    auto const bottom = float (rows + Margin);
    if (_mm_movemask_ps (invalid) == 0)
    {
        // A closed polygon covers nothing outside its bounds: wholly above, below, right or
        // left of the area it changes no pixel of it.
        if (maxY <= top || minY >= bottom || minX >= right || maxX < 0.f)
            return;
        if (minX >= 0.f && maxX < right && minY >= 0.f && maxY <= bottom + float (Margin))
        {
            used = true;
            marginsUsed = marginsUsed || minY < top || maxY > bottom;
            auto x0 = points[n - 1].x - dx;
            auto y0 = points[n - 1].y - dy;
            for (std::size_t k = 0; k < n; ++k)
            {
                auto const x1 = points[k].x - dx;
                auto const y1 = points[k].y - dy;
                addInsideEdge (x0, y0, x1, y1);
                x0 = x1;
                y0 = y1;
            }
            return;
        }
    }
    for (std::size_t k = 0; k + 1 < n; ++k)
        addEdge (points[k].x, points[k].y, points[k + 1].x, points[k + 1].y);
    addEdge (points[n - 1].x, points[n - 1].y, points[0].x, points[0].y);
}

} // namespace iplug::igraphics
