/*
 * Checks how ControlSurface fits a grid of fixed-size cells into a rectangle and derives rows,
 * columns, centred rectangles and nested surfaces from it. The tests build surfaces directly and
 * compare the resulting rectangles with numbers worked out by hand. Later expectations build on
 * the grid rules of the first test, so a wrong grid tends to show up in several tests at once.
 */
#include "source/control/ControlSurface.h"

#include <gtest/gtest.h>

using iplug::igraphics::IRECT;
using qm::control::ControlSurface;
using qm::control::SurfaceLayout;

namespace
{
// With 30 x 20 cells this holds 3 columns and 2 rows, 90 x 40, and leaves 10 over each way: a
// margin of 5 per side when centred.
const IRECT bounds (0.f, 0.f, 100.f, 50.f);
}

TEST (ControlSurface, GridHoldsWholeCellsAnchoredOrCentred)
{
    struct Case
    {
        const char* name;
        IRECT bounds;
        float cellWidth, cellHeight;
        SurfaceLayout layout;
        IRECT grid;
    };
    // Where no whole cell fits, a centred grid falls back to a width of 1, and to a height equal
    // to its width. So 20 wide gives 9.5 to 10.5, while 10 high under a 90 wide grid gives 90 high
    // around y = 5, from -40 to 50, outside the bounds. A top-left grid collapses to an empty
    // rectangle at its corner instead.
    const Case cases[] = {
        {"top-left", bounds, 30.f, 20.f, SurfaceLayout::TopLeft, {0.f, 0.f, 90.f, 40.f}},
        {"centred", bounds, 30.f, 20.f, SurfaceLayout::Centred, {5.f, 5.f, 95.f, 45.f}},
        {"other value centres",
         bounds,
         30.f,
         20.f,
         static_cast<SurfaceLayout> (7),
         {5.f, 5.f, 95.f, 45.f}},
        {"offset top-left",
         {10.f, 20.f, 75.f, 60.f},
         20.f,
         15.f,
         SurfaceLayout::TopLeft,
         {10.f, 20.f, 70.f, 50.f}},
        {"narrower than a cell",
         {0.f, 0.f, 20.f, 50.f},
         30.f,
         20.f,
         SurfaceLayout::Centred,
         {9.5f, 5.f, 10.5f, 45.f}},
        {"lower than a cell",
         {0.f, 0.f, 100.f, 10.f},
         30.f,
         20.f,
         SurfaceLayout::Centred,
         {5.f, -40.f, 95.f, 50.f}},
        {"top-left smaller than a cell",
         {5.f, 5.f, 20.f, 10.f},
         30.f,
         20.f,
         SurfaceLayout::TopLeft,
         {5.f, 5.f, 5.f, 5.f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const ControlSurface surface (c.bounds, c.cellWidth, c.cellHeight, c.layout);
        // Exact comparison works because the expected coordinates are whole numbers or halves,
        // which floats represent exactly.
        EXPECT_EQ (surface.getRect(), c.grid);
        // The cell size is reported as requested, even where no such cell fits.
        EXPECT_EQ (surface.getCellWidth(), c.cellWidth);
        EXPECT_EQ (surface.getCellHeight(), c.cellHeight);
        // The layout value 7 must also come back unchanged, although it is laid out as centred.
        EXPECT_EQ (surface.getLayout(), c.layout);
    }
}

TEST (ControlSurface, RowsColumnsAndCentredRects)
{
    const ControlSurface surface (bounds, 30.f, 20.f, SurfaceLayout::TopLeft);
    struct Case
    {
        const char* name;
        IRECT actual;
        IRECT expected;
    };
    // Indices are row first, then column. Cell (1, 2) spans x 60 to 90 and y 20 to 40, centre (75,
    // 30), so a 20 x 8 rectangle there is 65 to 85 by 26 to 34. getSubRect takes a fraction of the
    // cell instead: half of 30 x 20 is 15 x 10 around the same centre.
    const Case cases[] = {
        {"row 0", surface.getRow (0), {0.f, 0.f, 90.f, 20.f}},
        {"row 1", surface.getRow (1), {0.f, 20.f, 90.f, 40.f}},
        {"column 2", surface.getColumn (2), {60.f, 0.f, 90.f, 40.f}},
        {"square in 0,0", surface.createRect (0, 0, 10.f), {10.f, 5.f, 20.f, 15.f}},
        {"rect in 1,2", surface.createRect (1, 2, 20.f, 8.f), {65.f, 26.f, 85.f, 34.f}},
        {"sub-rect half", surface.getSubRect (1, 2, 0.5f), {67.5f, 25.f, 82.5f, 35.f}},
        {"sub-rect whole", surface.getSubRect (0, 1, 1.f), {30.f, 0.f, 60.f, 20.f}},
        // Indices are not checked: past the grid the same formulas apply.
        {"row past grid", surface.getRow (3), {0.f, 60.f, 90.f, 80.f}},
        {"rect past grid", surface.createRect (0, 4, 10.f), {130.f, 5.f, 140.f, 15.f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.name;
}

TEST (ControlSurface, SubRectDividesTheGridAfresh)
{
    // 100 x 50 with 30 x 20 cells centred: grid 90 x 40 at (5, 5), 3 x 2 cells of 30 x 20.
    const ControlSurface centred (bounds, 30.f, 20.f, SurfaceLayout::Centred);
    EXPECT_EQ (centred.getSubRect (1, 0, 1.f), IRECT (5.f, 25.f, 35.f, 45.f));
    // A narrow centred grid (1 wide) holds no whole column: empty rather than a division by 0.
    const ControlSurface narrow (IRECT (0.f, 0.f, 20.f, 50.f), 30.f, 20.f, SurfaceLayout::Centred);
    EXPECT_EQ (narrow.getSubRect (0, 0, 1.f), IRECT());
}

TEST (ControlSurface, SubSurfaceKeepsLayoutAndUsesNewCells)
{
    const ControlSurface topLeft (bounds, 30.f, 20.f, SurfaceLayout::TopLeft);
    const ControlSurface sub = topLeft.getSubSurface (1, 1, 10.f, 5.f);
    EXPECT_EQ (sub.getLayout(), SurfaceLayout::TopLeft);
    EXPECT_EQ (sub.getRect(), IRECT (30.f, 20.f, 60.f, 40.f));
    // Coordinates stay absolute: the first 10 x 5 cell starts at (30, 20), so its centre is (35,
    // 22.5).
    EXPECT_EQ (sub.createRect (0, 0, 2.f), IRECT (34.f, 21.5f, 36.f, 23.5f));

    // A cell 30 wide holds no column 40 wide: the centred sub-grid is 1.0 wide, as high as wide.
    const ControlSurface centred (bounds, 30.f, 20.f, SurfaceLayout::Centred);
    const ControlSurface wide = centred.getSubSurface (0, 0, 40.f, 10.f);
    EXPECT_EQ (wide.getRect(), IRECT (19.5f, 5.f, 20.5f, 25.f));
    // Neither direction fits a 40 x 40 cell, so the width becomes 1 and the height follows it.
    const ControlSurface none = centred.getSubSurface (0, 0, 40.f, 40.f);
    EXPECT_EQ (none.getRect().W(), 1.f);
    EXPECT_EQ (none.getRect().H(), 1.f);
}
