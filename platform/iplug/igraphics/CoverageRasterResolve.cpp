/*
 * Turns the signed areas gathered in the cells into 8-bit coverage and empties the raster for its
 * next use. Running sums, one per row, travel left to right through tiles of columns; each tile is
 * built column by column and then transposed into rows of pixels. resolve zeroes the sums, picks
 * the loop that fits wide, and afterwards clears the cells that the tiles don't reach.
 */
#include "platform/iplug/igraphics/CoverageRaster.h"
#include "platform/iplug/igraphics/CoverageRasterLoops.h"

#include <emmintrin.h>

#include <algorithm>

namespace iplug::igraphics
{

static_assert (CoverageRaster::Block == detail::TileSize);

void CoverageRaster::resolveTiles (std::uint8_t* pixels, int stride) noexcept
{
    auto const magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto const one = _mm_set1_ps (1.f);
    auto const full = _mm_set1_ps (255.f);
    auto const half = _mm_set1_ps (0.5f);
    alignas (16) std::uint8_t tile[Block * Block];
    // Tile by tile: the running sums of Block rows go through Block columns, each column's
    // coverage becomes a row of the tile, and the tile is turned into Block rows of pixels.
    for (int c0 = 0; c0 < columns; c0 += Block)
    {
        auto const tileColumns = std::min (Block, columns - c0);
        for (int r0 = 0; r0 < blockRows; r0 += Block)
        {
            // Each row's total so far comes in from the tile on the left and is put back after
            // this one, so c0 must rise in order; the blocks of rows don't depend on each other.
            float* sum = sums.data() + r0;
            __m128 s[Block / 4];
            for (int q = 0; q < Block / 4; ++q)
                s[q] = _mm_loadu_ps (sum + 4 * q);
            for (int j = 0; j < Block; ++j)
            {
                __m128i v[Block / 4];
                if (j < tileColumns)
                {
                    float* cellsOf = column (c0 + j) + r0;
                    for (int q = 0; q < Block / 4; ++q)
                    {
                        s[q] = _mm_add_ps (s[q], _mm_loadu_ps (cellsOf + 4 * q));
                        _mm_storeu_ps (cellsOf + 4 * q, _mm_setzero_ps());
                        // The sign is dropped, so either winding direction covers: a sum of -0.75
                        // gives 0.75 * 255 + 0.5 = 191.75, stored as 191, and -1.5 is held at 255.
                        auto const covered = _mm_min_ps (_mm_and_ps (s[q], magnitude), one);
                        v[q] = _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (covered, full), half));
                    }
                }
                else
                    for (auto& q : v)
                        q = _mm_setzero_si128();
                auto const lo = _mm_packs_epi32 (v[0], v[1]);
                auto const hi = _mm_packs_epi32 (v[2], v[3]);
                _mm_store_si128 (reinterpret_cast<__m128i*> (tile + j * Block),
                                 _mm_packus_epi16 (lo, hi));
            }
            for (int q = 0; q < Block / 4; ++q)
                _mm_storeu_ps (sum + 4 * q, s[q]);
            auto const tileRows = std::min (Block, rows - r0);
            if (tileRows > 0)
                detail::transposeTile (tile, pixels + std::ptrdiff_t (stride) * r0 + c0, stride,
                                       tileRows, tileColumns);
        }
    }
}

void CoverageRaster::resolve (std::uint8_t* pixels, int stride) noexcept
{
    sums.assign (std::size_t (blockRows), 0.f);
    if (wide)
        resolveTilesWide (pixels, stride);
    else
        resolveTiles (pixels, stride);
    // The tiles clear just blockRows rows of a column. A value left in a margin could turn up
    // among the visible rows once reset picks a height with another pitch.
    if (marginsUsed)
        for (int c = 0; c < columns; ++c)
        {
            std::fill_n (storage (c), Margin, 0.f);
            std::fill_n (storage (c) + Margin + blockRows, Margin, 0.f);
        }
    marginsUsed = false;
    // The columns beyond the width only take spills.
    std::fill (cells.begin() + std::ptrdiff_t (columns) * pitch,
               cells.begin() + std::ptrdiff_t (columns + 2) * pitch, 0.f);
    used = false;
}

} // namespace iplug::igraphics
