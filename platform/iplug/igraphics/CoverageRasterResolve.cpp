#include "platform/iplug/igraphics/CoverageRaster.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace iplug::igraphics
{

namespace
{
constexpr int Block = CoverageRaster::Block;

// One round of a transpose: the low and the high halves of each pair of registers, interleaved.
template <typename Low, typename High>
inline void interleave (const __m128i* in, __m128i* out, Low low, High high) noexcept
{
    for (int j = 0; j < Block / 2; ++j)
    {
        out[j] = low (in[2 * j], in[2 * j + 1]);
        out[j + Block / 2] = high (in[2 * j], in[2 * j + 1]);
    }
}

// Transposes a Block x Block tile of bytes: in holds columns, out gets rows.
inline void transposeTile (const std::uint8_t* in, std::uint8_t* out, std::ptrdiff_t outStride,
                           int outRows, int outColumns) noexcept
{
    __m128i a[Block];
    for (int j = 0; j < Block; ++j)
        a[j] = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (in + j * Block));
    // Four rounds of interleaving: bytes, pairs, quads, eights.
    __m128i b[Block];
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
        if (outColumns == Block)
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (row), a[k]);
        else
        {
            alignas (16) std::uint8_t bytes[Block];
            _mm_store_si128 (reinterpret_cast<__m128i*> (bytes), a[k]);
            std::memcpy (row, bytes, std::size_t (outColumns));
        }
    }
}
} // namespace

void CoverageRaster::resolve (std::uint8_t* pixels, int stride) noexcept
{
    sums.assign (std::size_t (blockRows), 0.f);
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
                transposeTile (tile, pixels + std::ptrdiff_t (stride) * r0 + c0, stride, tileRows,
                               tileColumns);
        }
    }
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
