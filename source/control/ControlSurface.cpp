/*
 * Fits a whole number of equal cells into some bounds and works out rectangles from the result.
 * The constructor fixes the grid rectangle once, and the const methods derive their answers from
 * it. Rows, columns and centred rectangles step by the requested cell size, while sub-rectangles
 * divide the grid rectangle again, and a nested surface is built on such a sub-rectangle.
 */
#include "source/control/ControlSurface.h"

#include <algorithm>
#include <cmath>

namespace qm::control
{
using iplug::igraphics::IRECT;

ControlSurface::ControlSurface (IRECT bounds, float width, float height, SurfaceLayout placement)
    : cellWidth (width)
    , cellHeight (height)
    , layout (placement)
{
    // Rounding down drops the partial cell at the end: bounds 100 wide with cells of 30 give 3
    // columns and a width of 90.
    const float gridWidth = std::floor ((bounds.R - bounds.L) / cellWidth) * cellWidth;
    const float gridHeight = std::floor ((bounds.B - bounds.T) / cellHeight) * cellHeight;
    if (layout == SurfaceLayout::TopLeft)
    {
        rect = IRECT (bounds.L, bounds.T, bounds.L + gridWidth, bounds.T + gridHeight);
        return;
    }
    // A centred grid is at least 1 unit wide, and without a whole row it takes its width as
    // height. In bounds from 0 to 100, a width of 90 runs from 5 to 95.
    const float w = std::max (gridWidth, 1.f);
    const float h = gridHeight > 0.f ? gridHeight : w;
    const float left = (bounds.L + bounds.R) * 0.5f - 0.5f * w;
    const float top = (bounds.T + bounds.B) * 0.5f - 0.5f * h;
    rect = IRECT (left, top, left + w, top + h);
}

IRECT ControlSurface::getRow (unsigned row) const
{
    const float top = rect.T + static_cast<float> (row) * cellHeight;
    return {rect.L, top, rect.R, top + cellHeight};
}

IRECT ControlSurface::getColumn (unsigned column) const
{
    const float left = rect.L + static_cast<float> (column) * cellWidth;
    return {left, rect.T, left + cellWidth, rect.B};
}

IRECT ControlSurface::createRect (unsigned row, unsigned column, float size) const
{
    return createRect (row, column, size, size);
}

IRECT ControlSurface::createRect (unsigned row, unsigned column, float width, float height) const
{
    // The added half moves from the cell's edge to its middle: with a left edge of 5 and cells of
    // 30, column 1 centres on 50. The size is not limited to the cell.
    const float cx = rect.L + (static_cast<float> (column) + 0.5f) * cellWidth;
    const float cy = rect.T + (static_cast<float> (row) + 0.5f) * cellHeight;
    return {cx - 0.5f * width, cy - 0.5f * height, cx + 0.5f * width, cy + 0.5f * height};
}

IRECT ControlSurface::getSubRect (unsigned row, unsigned column, float scale) const
{
    const auto columns = static_cast<int> (std::floor ((rect.R - rect.L) / cellWidth));
    const auto rows = static_cast<int> (std::floor ((rect.B - rect.T) / cellHeight));
    // Without a whole row or column the cell size would divide by zero.
    if (columns <= 0 || rows <= 0)
        return {};
    const float cellW = (rect.R - rect.L) / static_cast<float> (columns);
    const float cellH = (rect.B - rect.T) / static_cast<float> (rows);
    const float left = rect.L + static_cast<float> (column) * cellW;
    const float top = rect.T + static_cast<float> (row) * cellH;
    const float cx = left + 0.5f * cellW;
    const float cy = top + 0.5f * cellH;
    const float halfW = scale * 0.5f * cellW;
    const float halfH = scale * 0.5f * cellH;
    return {cx - halfW, cy - halfH, cx + halfW, cy + halfH};
}

ControlSurface ControlSurface::getSubSurface (unsigned row, unsigned column, float width,
                                              float height) const
{
    // The new surface again keeps only whole cells, so a cell 30 wide split into cells of 8 holds
    // 3 columns, 24 wide.
    return ControlSurface (getSubRect (row, column, 1.f), width, height, layout);
}
} // namespace qm::control
