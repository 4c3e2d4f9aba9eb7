#include "platform/iplug/igraphics/CoverageRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace iplug::igraphics
{

void CoverageRaster::reset (int left, int top, int width, int height)
{
    originX = left;
    originY = top;
    columns = std::max (width, 0);
    rows = std::max (height, 0);
    cells.assign (static_cast<std::size_t> (columns + 2) * static_cast<std::size_t> (rows), 0.f);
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
    x0 -= float (originX);
    x1 -= float (originX);
    y0 -= float (originY);
    y1 -= float (originY);
    if (! (std::isfinite (x0) && std::isfinite (y0) && std::isfinite (x1) && std::isfinite (y1)))
        return;
    if (y0 == y1)
        return;
    // Downward edges add coverage, upward ones take it away.
    float direction = 1.f;
    if (y0 > y1)
    {
        std::swap (x0, x1);
        std::swap (y0, y1);
        direction = -1.f;
    }
    if (y1 <= 0.f || y0 >= float (rows))
        return;
    auto const firstRow = std::max (0, static_cast<int> (std::floor (y0)));
    auto const endRow = std::min (rows, static_cast<int> (std::ceil (y1)));
    auto const heightIn = [y0, y1] (int r)
    { return std::min (y1, float (r + 1)) - std::max (y0, float (r)); };

    if (x0 == x1)
    {
        // Vertical: two runs of whole rows in two neighbouring columns, partial rows at the ends.
        auto const x = std::clamp (x0, 0.f, float (columns));
        auto const column = static_cast<int> (x);
        auto const near = direction * (1.f - (x - float (column)));
        auto const far = direction * (x - float (column));
        float* left = &cell (column, 0);
        float* right = left + rows;
        left[firstRow] += near * heightIn (firstRow);
        right[firstRow] += far * heightIn (firstRow);
        auto const lastRow = endRow - 1;
        for (int r = firstRow + 1; r < lastRow; ++r)
        {
            left[r] += near;
            right[r] += far;
        }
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
    auto const firstFull = std::max (firstRow, static_cast<int> (std::ceil (y0)));
    auto const endFull = std::min (endRow, static_cast<int> (std::floor (y1)));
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
        float* far = near + rows;
        auto inside = 0.5f * (top + bottom) - float (column);
        for (int k = 0; k < run; ++k)
        {
            near[k] += direction * (1.f - inside);
            far[k] += direction * inside;
            inside += dxdy;
        }
        r += run;
    }
    if (endFull < endRow)
        addSpan (endFull, xAt (float (endFull)), xAt (std::min (y1, float (endFull + 1))),
                 (std::min (y1, float (endFull + 1)) - float (endFull)) * direction);
}

void CoverageRaster::resolve (std::uint8_t* pixels, int stride) const noexcept
{
    sums.assign (std::size_t (rows), 0.f);
    for (int c = 0; c < columns; ++c)
    {
        float const* column = cells.data() + std::size_t (c) * std::size_t (rows);
        std::uint8_t* out = pixels + c;
        for (int r = 0; r < rows; ++r)
        {
            sums[std::size_t (r)] += column[r];
            out[std::ptrdiff_t (stride) * r] = static_cast<std::uint8_t> (
                std::min (std::abs (sums[std::size_t (r)]), 1.f) * 255.f + 0.5f);
        }
    }
}

} // namespace iplug::igraphics
