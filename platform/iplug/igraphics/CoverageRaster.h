#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace iplug::igraphics
{

/** Anti-aliased coverage of polygons by exact signed-area accumulation: each edge adds its
 *  signed area to the cells of the rows it crosses, and a running sum along each row gives the
 *  winding coverage of every pixel, clamped to 0..1 (overlapping polygons of one orientation
 *  merge). Cost grows with the rows an edge spans, not with the number of edges active in a
 *  row. Coordinates are device pixels. [one thread] */
class CoverageRaster
{
public:
    /** Rows of cells kept above and below the area. */
    static constexpr int Margin = 4;
    /** The resolve works on tiles of Block x Block pixels. */
    static constexpr int Block = 16;

    struct Point
    {
        float x = 0.f;
        float y = 0.f;
    };

    /** Starts over on the width x height pixels whose top-left pixel is (left, top); keeps
     *  its storage. */
    CoverageRaster();

    void reset (int left, int top, int width, int height);
    /** Adds the edge from (x0, y0) to (x1, y1) of a closed polygon. Parts left of the area
     *  still cover the pixels right of them; parts above, below or right of it are dropped. */
    void addEdge (float x0, float y0, float x1, float y1) noexcept;
    /** Adds the closed polygon through the n points. */
    void addPolygon (Point const* points, std::size_t n) noexcept;
    /** Writes the coverage of every pixel (0 to 255) into rows of stride bytes, and leaves the
     *  raster empty. */
    void resolve (std::uint8_t* pixels, int stride) noexcept;

    /** Whether the long runs and the resolve use the 256-bit registers of x86-64-v3 (the
     *  default where the processor has them); both give the same bits. [tests] */
    void setWideRegisters (bool on) noexcept;
    bool usesWideRegisters() const noexcept { return wide; }

    int left() const noexcept { return originX; }
    int top() const noexcept { return originY; }
    int width() const noexcept { return columns; }
    int height() const noexcept { return rows; }

private:
    // Adds near and far to n rows of two neighbouring columns; the same with shares that
    // start at inside and move by step from row to row.
    void addRun (float* nearColumn, float* farColumn, int n, float near, float far) noexcept;
    void addSlopedRun (float* nearColumn, float* farColumn, int n, float d, float inside,
                       float step) noexcept;
    void addSpan (int row, float xa, float xb, float d) noexcept;
    // The running sums through the tiles of the resolve, written as pixels; the second for
    // x86-64-v3.
    void resolveTiles (std::uint8_t* pixels, int stride) noexcept;
    void resolveTilesWide (std::uint8_t* pixels, int stride) noexcept;
    // The same for edges and spans wholly inside the area, without the cuts at its borders.
    void addInsideEdge (float x0, float y0, float x1, float y1) noexcept;
    void addInsideSpan (int row, float xa, float xb, float d) noexcept;
    // A column's cells from the top of its margin, and from the area's first row.
    float* storage (int c) noexcept { return cells.data() + std::size_t (c) * std::size_t (pitch); }
    float* column (int c) noexcept { return storage (c) + Margin; }
    float& cell (int c, int row) noexcept { return column (c)[row]; }

    // Column by column (a trace's near-vertical edges then walk through memory in order), each
    // column pitch floats (Margin rows, the rows rounded up to whole blocks of the resolve, and
    // Margin rows), with two columns beyond the width: an edge in the last column spills into
    // them. All zero between uses.
    std::vector<float> cells;
    // Running sums of the rows while resolving.
    std::vector<float> sums;
    int originX = 0;
    int originY = 0;
    int columns = 0;
    int rows = 0;
    int blockRows = 0;
    int pitch = 0;
    // The x86-64-v3 builds of the long loops run.
    bool wide = false;
    // Edges were added since the last resolve.
    bool used = false;
    // Polygons reached into the margins since the last resolve.
    bool marginsUsed = false;
};

} // namespace iplug::igraphics
