#pragma once

// The coverage raster's inner loops, built for the x86-64 baseline (CoverageRaster.cpp,
// CoverageRasterResolve.cpp) and for x86-64-v3 (CoverageRasterWide.cpp). Both builds add the same
// values in the same order to each cell, so they give the same bits.

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace iplug::igraphics::detail
{
/** Runs shorter than this stay with the baseline build, where the call would cost more than the
 *  wider registers save. */
constexpr int WideRunRows = 16;

/** Adds near and far to n rows of two neighbouring columns. [x86-64-v3] */
void addRunWide (float* __restrict__ nearColumn, float* __restrict__ farColumn, int n, float near,
                 float far) noexcept;
/** Adds the shares of a steep edge to n rows of two neighbouring columns: the share right of
 *  its crossing starts at inside and moves by step from row to row. [x86-64-v3] */
void addSlopedRunWide (float* __restrict__ nearColumn, float* __restrict__ farColumn, int n,
                       float d, float inside, float step) noexcept;

constexpr int TileSize = 16;

// One round of a transpose: the low and the high halves of each pair of registers, interleaved.
template <typename Low, typename High>
inline void interleave (const __m128i* in, __m128i* out, Low low, High high) noexcept
{
    for (int j = 0; j < TileSize / 2; ++j)
    {
        out[j] = low (in[2 * j], in[2 * j + 1]);
        out[j + TileSize / 2] = high (in[2 * j], in[2 * j + 1]);
    }
}

// Transposes a tile of TileSize x TileSize bytes: in holds columns, out gets rows.
inline void transposeTile (const std::uint8_t* in, std::uint8_t* out, std::ptrdiff_t outStride,
                           int outRows, int outColumns) noexcept
{
    __m128i a[TileSize];
    for (int j = 0; j < TileSize; ++j)
        a[j] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + j * TileSize));
    // Four rounds of interleaving: bytes, pairs, quads, eights.
    __m128i b[TileSize];
    interleave (
        a, b, [] (__m128i x, __m128i y) { return _mm_unpacklo_epi8 (x, y); },
        [] (__m128i x, __m128i y) { return _mm_unpackhi_epi8 (x, y); });
    interleave (
        b, a, [] (__m128i x, __m128i y) { return _mm_unpacklo_epi16 (x, y); },
        [] (__m128i x, __m128i y) { return _mm_unpackhi_epi16 (x, y); });
    interleave (
        a, b, [] (__m128i x, __m128i y) { return _mm_unpacklo_epi32 (x, y); },
        [] (__m128i x, __m128i y) { return _mm_unpackhi_epi32 (x, y); });
    interleave (
        b, a, [] (__m128i x, __m128i y) { return _mm_unpacklo_epi64 (x, y); },
        [] (__m128i x, __m128i y) { return _mm_unpackhi_epi64 (x, y); });
    // After the rounds, row r sits in a[] at r with its four bits reversed.
    for (int r = 0; r < outRows; ++r)
    {
        auto const k = ((r & 1) << 3) | ((r & 2) << 1) | ((r & 4) >> 1) | ((r & 8) >> 3);
        auto* row = out + outStride * r;
        if (outColumns == TileSize)
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (row), a[k]);
        else
        {
            alignas (16) std::uint8_t bytes[TileSize];
            _mm_store_si128 (reinterpret_cast<__m128i*> (bytes), a[k]);
            std::memcpy (row, bytes, std::size_t (outColumns));
        }
    }
}
} // namespace iplug::igraphics::detail
