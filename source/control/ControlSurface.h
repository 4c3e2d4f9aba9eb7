#pragma once

#include "platform/iplug/igraphics/IRECT.h"

namespace qm::control
{
/** How a surface's grid sits in its bounds. */
enum class SurfaceLayout : int
{
    Centred = 0, /**< centred in the bounds (also every value other than TopLeft) */
    TopLeft = 2  /**< anchored at the top-left corner */
};

/** A grid of equal cells laid over a rectangle, handing out rectangles for rows, columns, cells
 *  and controls centred in cells. Rows count from the top, columns from the left, from 0; the row
 *  always comes first. Indices are not checked: past the grid the same formulas give rectangles
 *  outside it. Plain value type; needs no graphics context. */
class ControlSurface
{
public:
    /** A grid of as many whole cells of cellWidth x cellHeight (units, > 0) as fit in bounds. */
    ControlSurface (iplug::igraphics::IRECT bounds, float cellWidth, float cellHeight,
                    SurfaceLayout layout);

    /** The grid rectangle. */
    iplug::igraphics::IRECT getRect() const { return rect; }
    /** The full-width strip of a row. */
    iplug::igraphics::IRECT getRow (unsigned row) const;
    /** The full-height strip of a column. */
    iplug::igraphics::IRECT getColumn (unsigned column) const;
    /** A square of side size (units) centred in a cell. */
    iplug::igraphics::IRECT createRect (unsigned row, unsigned column, float size) const;
    /** A width x height rectangle (units) centred in a cell. */
    iplug::igraphics::IRECT createRect (unsigned row, unsigned column, float width,
                                        float height) const;
    /** A cell of the grid divided afresh into its whole rows and columns, scaled about its centre
     *  by scale (1 is the whole cell). Empty when the grid has no whole row or column. */
    iplug::igraphics::IRECT getSubRect (unsigned row, unsigned column, float scale) const;
    /** A new surface over that cell (scale 1) with new cell sizes and this surface's layout. */
    ControlSurface getSubSurface (unsigned row, unsigned column, float cellWidth,
                                  float cellHeight) const;

    /** Requested cell width, units. */
    float getCellWidth() const { return cellWidth; }
    /** Requested cell height, units. */
    float getCellHeight() const { return cellHeight; }
    /** Placement of the grid in its bounds. */
    SurfaceLayout getLayout() const { return layout; }

private:
    iplug::igraphics::IRECT rect;
    float cellWidth;
    float cellHeight;
    SurfaceLayout layout;
};
} // namespace qm::control
