#pragma once

#include <algorithm>
#include <cstdint>

namespace iplug::igraphics
{

/** An 8-bit ARGB colour: alpha, red, green and blue, each an int 0 to 255. Plain value type. */
struct IColor
{
    int A = 255;
    int R = 0;
    int G = 0;
    int B = 0;

    /** Opaque black by default; components are taken as given (call Clamp to force 0..255). */
    constexpr IColor (int a = 255, int r = 0, int g = 0, int b = 0)
        : A (a)
        , R (r)
        , G (g)
        , B (b)
    {
    }

    constexpr bool operator== (const IColor&) const = default;

    /** Colour from a 0xRRGGBB code and an alpha 0..255. */
    static constexpr IColor FromColorCode (std::uint32_t rgb, int alpha = 255)
    {
        return {alpha, static_cast<int> ((rgb >> 16) & 0xFF), static_cast<int> ((rgb >> 8) & 0xFF),
                static_cast<int> (rgb & 0xFF)};
    }
    /** Colour from a 0xAARRGGBB word. */
    static constexpr IColor FromARGB (std::uint32_t argb)
    {
        return FromColorCode (argb & 0xFFFFFFu, static_cast<int> ((argb >> 24) & 0xFF));
    }
    /** The colour as a 0xAARRGGBB word (components clamped). */
    constexpr std::uint32_t ToARGB() const
    {
        const IColor c = GetClamped();
        return (static_cast<std::uint32_t> (c.A) << 24) | (static_cast<std::uint32_t> (c.R) << 16) |
               (static_cast<std::uint32_t> (c.G) << 8) | static_cast<std::uint32_t> (c.B);
    }

    /** Every component limited to 0..255. */
    constexpr IColor GetClamped() const
    {
        return {std::clamp (A, 0, 255), std::clamp (R, 0, 255), std::clamp (G, 0, 255),
                std::clamp (B, 0, 255)};
    }
    /** In-place form of GetClamped. */
    constexpr void Clamp() { *this = GetClamped(); }

    /** The same colour with alpha = opacity (0..1) x 255, rounded. */
    constexpr IColor WithOpacity (float opacity) const
    {
        return {static_cast<int> (std::clamp (opacity, 0.f, 1.f) * 255.f + 0.5f), R, G, B};
    }
    /** Lighter (amount > 0) or darker (amount < 0) by amount (-1..1) of the full range. */
    constexpr IColor WithContrast (float amount) const
    {
        const auto shift = [amount] (int v)
        { return std::clamp (v + static_cast<int> (amount * 255.f), 0, 255); };
        return {A, shift (R), shift (G), shift (B)};
    }
    /** Relative luminance 0..255 (Rec. 601 weights). */
    constexpr int GetLuminosity() const
    {
        return static_cast<int> (0.299f * static_cast<float> (R) + 0.587f * static_cast<float> (G) +
                                 0.114f * static_cast<float> (B));
    }
    /** Component-wise mix: t = 0 gives a, t = 1 gives b. */
    static constexpr IColor LinearInterpolateBetween (const IColor& a, const IColor& b, float t)
    {
        const auto mix = [t] (int x, int y) {
            return static_cast<int> (static_cast<float> (x) + t * static_cast<float> (y - x) +
                                     0.5f);
        };
        return {mix (a.A, b.A), mix (a.R, b.R), mix (a.G, b.G), mix (a.B, b.B)};
    }

    /** Components as 0..1 floats, for the renderer. */
    constexpr float Af() const { return static_cast<float> (std::clamp (A, 0, 255)) / 255.f; }
    constexpr float Rf() const { return static_cast<float> (std::clamp (R, 0, 255)) / 255.f; }
    constexpr float Gf() const { return static_cast<float> (std::clamp (G, 0, 255)) / 255.f; }
    constexpr float Bf() const { return static_cast<float> (std::clamp (B, 0, 255)) / 255.f; }
};

inline constexpr IColor COLOR_TRANSPARENT{0, 0, 0, 0};
inline constexpr IColor COLOR_TRANSLUCENT{10, 0, 0, 0};
inline constexpr IColor COLOR_BLACK{255, 0, 0, 0};
inline constexpr IColor COLOR_WHITE{255, 255, 255, 255};
inline constexpr IColor COLOR_GRAY{255, 127, 127, 127};
inline constexpr IColor COLOR_LIGHT_GRAY{255, 240, 240, 240};
inline constexpr IColor COLOR_MID_GRAY{255, 200, 200, 200};
inline constexpr IColor COLOR_DARK_GRAY{255, 70, 70, 70};
inline constexpr IColor COLOR_RED{255, 255, 0, 0};
inline constexpr IColor COLOR_GREEN{255, 0, 255, 0};
inline constexpr IColor COLOR_BLUE{255, 0, 0, 255};
inline constexpr IColor COLOR_YELLOW{255, 255, 255, 0};
inline constexpr IColor COLOR_ORANGE{255, 255, 127, 0};

/** Background of an open text entry unless the text style says otherwise. */
inline constexpr IColor DEFAULT_TEXTENTRY_BGCOLOR = COLOR_WHITE;
/** Text colour of an open text entry unless the text style says otherwise. */
inline constexpr IColor DEFAULT_TEXTENTRY_FGCOLOR = COLOR_BLACK;
/** Default text colour. */
inline constexpr IColor DEFAULT_TEXT_FGCOLOR = COLOR_BLACK;

} // namespace iplug::igraphics
