#pragma once

// Solid colours over ARGB32 pixels, rounded byte for byte as the image library rounds them.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

namespace iplug::igraphics::detail
{

// A colour component of Cairo's solid source: 16 bits, of which the image uses the upper 8.
inline std::uint32_t sourceComponent (double premultiplied)
{
    auto const shortValue =
        static_cast<std::uint32_t> (std::clamp (premultiplied, 0.0, 1.0) * 65535.0 + 0.5);
    return shortValue >> 8;
}

// Cairo's solid source of a colour (components 0..1, not premultiplied) as a premultiplied
// ARGB32 pixel.
inline std::uint32_t solidSource (double red, double green, double blue, double alpha)
{
    return sourceComponent (alpha) << 24 | sourceComponent (red * alpha) << 16 |
           sourceComponent (green * alpha) << 8 | sourceComponent (blue * alpha);
}

// The four bytes of x times a / 255, each rounded as the image library rounds it.
inline std::uint32_t multiply (std::uint32_t x, std::uint32_t a)
{
    auto rb = (x & 0xff00ffu) * a + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    auto ag = ((x >> 8) & 0xff00ffu) * a + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// x + y byte by byte, saturated.
inline std::uint32_t addSaturated (std::uint32_t x, std::uint32_t y)
{
    auto rb = (x & 0xff00ffu) + (y & 0xff00ffu);
    rb = (rb | (0x1000100u - ((rb >> 8) & 0xff00ffu))) & 0xff00ffu;
    auto ag = ((x >> 8) & 0xff00ffu) + ((y >> 8) & 0xff00ffu);
    ag = (ag | (0x1000100u - ((ag >> 8) & 0xff00ffu))) & 0xff00ffu;
    return rb | (ag << 8);
}

// The source in a coverage of m (0..255): what goes over the pixels.
inline std::uint32_t sourceIn (std::uint32_t source, std::uint32_t m)
{
    return m == 255 ? source : multiply (source, m);
}

inline std::uint32_t over (std::uint32_t in, std::uint32_t pixel)
{
    return addSaturated (in, multiply (pixel, 255 - (in >> 24)));
}

// The 16-bit lanes of x times those of a, over 255, each rounded as multiply rounds it.
inline __m128i multiply16 (__m128i x, __m128i a) noexcept
{
    return _mm_mulhi_epu16 (_mm_add_epi16 (_mm_mullo_epi16 (x, a), _mm_set1_epi16 (0x80)),
                            _mm_set1_epi16 (0x101));
}

// Two pixels in 16-bit lanes, four to a pixel with alpha last: 255 less each one's alpha in
// all four lanes of it, what over keeps of the pixels beneath.
inline __m128i keepUnder16 (__m128i in) noexcept
{
    auto const alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (in, _MM_SHUFFLE (3, 3, 3, 3)),
                                            _MM_SHUFFLE (3, 3, 3, 3));
    return _mm_sub_epi16 (_mm_set1_epi16 (255), alpha);
}

} // namespace iplug::igraphics::detail
