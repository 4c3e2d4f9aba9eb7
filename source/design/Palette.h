#pragma once

#include "platform/iplug/igraphics/IColor.h"
#include "platform/mcu/TonalPalette.h"
#include "source/design/Purpose.h"

#include <array>
#include <cstdint>

namespace qm::design::color
{
/** The neutral tonal palette of 0xFFBABABA behind every palette's grey roles. Built on first use
 *  (thread-safe), so it is ready before any `Palette` whatever order start-up code runs in. */
const material_color_utilities::TonalPalette& grayPalette();

/** The same grey palette as a named global of this library. Bound while the library's own
 *  start-up code runs: code that runs during start-up in other files must call `grayPalette`. */
extern const material_color_utilities::TonalPalette& GrayPalette;

/** Sixteen colours derived from one seed colour, light or dark, looked up by `Purpose`.
 *  Plain value type, copied freely; read from any thread once built. */
class Palette
{
public:
    /** Builds the palette of a seed colour (0xAARRGGBB; its hue and chroma are used) in the light
     *  or the dark variant. [any thread] */
    Palette (std::uint32_t seedArgb, bool dark);

    /** Recomputes the sixteen colours from `seedPalette`, the grey palette and `dark`. */
    void init();

    /** The colour of a role. Only the sixteen enumerators are valid; any other value gives
     *  opaque black. */
    iplug::igraphics::IColor getColor (Purpose purpose) const
    {
        const auto index = static_cast<std::size_t> (purpose);
        return index < roleColors.size() ? roleColors[index] : iplug::igraphics::IColor{};
    }

    /** Equal when the colours, the variant and the seed hue and chroma are equal. */
    bool operator== (const Palette& other) const;

    /** The colours by role, each opaque. */
    std::array<iplug::igraphics::IColor, PurposeCount> roleColors{};
    /** True for the dark variant. */
    bool dark = false;
    /** The tonal palette of the seed colour, source of the accent roles. */
    material_color_utilities::TonalPalette seedPalette;
};
} // namespace qm::design::color
