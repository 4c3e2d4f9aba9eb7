/*
 * Runs the raster's long loops on eight floats at a time where GCC builds for x86-64, and supplies
 * plain equivalents elsewhere. The run helpers of CoverageRaster come here when wide is set and a
 * run has at least WideRunRows rows; resolve comes here for the whole area when wide is set. Both
 * builds work on the same cells and sums as the baseline loops, so a raster may switch between
 * them from one call to the next.
 */
#include "platform/cpu/HotLoop.h"
#include "platform/iplug/igraphics/CoverageRaster.h"
#include "platform/iplug/igraphics/CoverageRasterLoops.h"

#include <immintrin.h>

#include <algorithm>

namespace iplug::igraphics
{

#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
// The two columns must not overlap; callers pass cells pitch floats apart, with runs that stay
// within one column.
QM_TARGET_X86_64_V3 void detail::addRunWide (float* __restrict__ nearColumn,
                                             float* __restrict__ farColumn, int n, float near,
                                             float far) noexcept
{
    auto const nearStep = _mm256_set1_ps (near);
    auto const farStep = _mm256_set1_ps (far);
    int r = 0;
    for (; r + 8 <= n; r += 8)
    {
        _mm256_storeu_ps (nearColumn + r,
                          _mm256_add_ps (_mm256_loadu_ps (nearColumn + r), nearStep));
        _mm256_storeu_ps (farColumn + r, _mm256_add_ps (_mm256_loadu_ps (farColumn + r), farStep));
    }
    for (; r < n; ++r)
    {
        nearColumn[r] += near;
        farColumn[r] += far;
    }
}

// Each row splits d in two: with d = 1, inside = 0.25 and step = 0.125, row 0 adds 0.75 near and
// 0.25 far, and row 2 adds 0.5 to each.
QM_TARGET_X86_64_V3 void detail::addSlopedRunWide (float* __restrict__ nearColumn,
                                                   float* __restrict__ farColumn, int n, float d,
                                                   float inside, float step) noexcept
{
    auto const dd = _mm256_set1_ps (d);
    auto const start = _mm256_set1_ps (inside);
    auto const slope = _mm256_set1_ps (step);
    // Row numbers are kept as floats and multiplied by the step, rather than the step being added
    // up, so rounding errors don't build up along a run and the single rows below can carry on
    // from k.
    auto k8 = _mm256_setr_ps (0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f);
    auto const eight = _mm256_set1_ps (8.f);
    int k = 0;
    for (; k + 8 <= n; k += 8)
    {
        auto const right = _mm256_mul_ps (dd, _mm256_add_ps (start, _mm256_mul_ps (k8, slope)));
        _mm256_storeu_ps (nearColumn + k, _mm256_add_ps (_mm256_loadu_ps (nearColumn + k),
                                                         _mm256_sub_ps (dd, right)));
        _mm256_storeu_ps (farColumn + k, _mm256_add_ps (_mm256_loadu_ps (farColumn + k), right));
        k8 = _mm256_add_ps (k8, eight);
    }
    for (; k < n; ++k)
    {
        auto const right = d * (inside + float (k) * step);
        nearColumn[k] += d - right;
        farColumn[k] += right;
    }
}

// As resolveTiles, sixteen rows in two registers instead of four.
QM_TARGET_X86_64_V3 void CoverageRaster::resolveTilesWide (std::uint8_t* pixels,
                                                           int stride) noexcept
{
    auto const magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
    auto const one = _mm256_set1_ps (1.f);
    auto const full = _mm256_set1_ps (255.f);
    auto const half = _mm256_set1_ps (0.5f);
    alignas (16) std::uint8_t tile[Block * Block];
    for (int c0 = 0; c0 < columns; c0 += Block)
    {
        auto const tileColumns = std::min (Block, columns - c0);
        for (int r0 = 0; r0 < blockRows; r0 += Block)
        {
            float* sum = sums.data() + r0;
            __m256 s[Block / 8];
            for (int q = 0; q < Block / 8; ++q)
                s[q] = _mm256_loadu_ps (sum + 8 * q);
            for (int j = 0; j < Block; ++j)
            {
                __m128i v[Block / 4];
                if (j < tileColumns)
                {
                    float* cellsOf = column (c0 + j) + r0;
                    for (int q = 0; q < Block / 8; ++q)
                    {
                        s[q] = _mm256_add_ps (s[q], _mm256_loadu_ps (cellsOf + 8 * q));
                        // Cleared as soon as it is read: the next reset relies on zero cells and
                        // skips its fill when used is false and the storage is large enough.
                        _mm256_storeu_ps (cellsOf + 8 * q, _mm256_setzero_ps());
                        auto const covered = _mm256_min_ps (_mm256_and_ps (s[q], magnitude), one);
                        auto const levels = _mm256_cvttps_epi32 (
                            _mm256_add_ps (_mm256_mul_ps (covered, full), half));
                        // Split into 128-bit halves because a 256-bit pack works within each half
                        // and would put rows out of order; v[0] to v[3] hold rows 0-3, 4-7, 8-11
                        // and 12-15 of the block.
                        v[2 * q] = _mm256_castsi256_si128 (levels);
                        v[2 * q + 1] = _mm256_extracti128_si256 (levels, 1);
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
            for (int q = 0; q < Block / 8; ++q)
                _mm256_storeu_ps (sum + 8 * q, s[q]);
            // With 20 rows blockRows is 32, so the second block writes 4 rows; its other 12 are
            // summed and cleared but reach no pixels.
            auto const tileRows = std::min (Block, rows - r0);
            if (tileRows > 0)
                detail::transposeTile (tile, pixels + std::ptrdiff_t (stride) * r0 + c0, stride,
                                       tileRows, tileColumns);
        }
    }
}

#else
// Without the x86-64-v3 build the raster never turns wide; these are the baseline loops.
void detail::addRunWide (float* __restrict__ nearColumn, float* __restrict__ farColumn, int n,
                         float near, float far) noexcept
{
    // addRun and addSlopedRun name these functions whatever the platform, so definitions have to
    // exist here for the program to link.
    for (int r = 0; r < n; ++r)
    {
        nearColumn[r] += near;
        farColumn[r] += far;
    }
}

void detail::addSlopedRunWide (float* __restrict__ nearColumn, float* __restrict__ farColumn, int n,
                               float d, float inside, float step) noexcept
{
    for (int k = 0; k < n; ++k)
    {
        auto const right = d * (inside + float (k) * step);
        nearColumn[k] += d - right;
        farColumn[k] += right;
    }
}

void CoverageRaster::resolveTilesWide (std::uint8_t* pixels, int stride) noexcept
{
    resolveTiles (pixels, stride);
}
#endif

} // namespace iplug::igraphics
