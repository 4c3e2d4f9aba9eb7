#pragma once

#include "source/design/Palette.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qm::params
{
/** The HCT seed and variant of one colour theme. */
struct ThemeSeed
{
    double hue;    /**< CAM16 hue, degrees */
    double chroma; /**< requested chroma */
    double tone;   /**< L* tone, 0..100 */
    bool dark;     /**< dark palette variant */
};

/** Number of colour themes; matches `ThemeLabels`. */
inline constexpr std::size_t ThemeCount = 9;

/** The seeds of the themes, index = `themeSelection`, parallel to `ThemeLabels`. */
inline constexpr std::array<ThemeSeed, ThemeCount> ThemeSeeds{{
    {235.0, 75.0, 75.0, false}, // blue
    {60.0, 75.0, 75.0, false},  // orange
    {148.0, 75.0, 75.0, false}, // green
    {355.0, 75.0, 75.0, false}, // pink
    {228.0, 75.0, 45.0, true},  // blue (dark)
    {326.0, 75.0, 45.0, true},  // purple (dark)
    {194.0, 75.0, 45.0, true},  // teal (dark)
    {32.0, 75.0, 45.0, true},   // red (dark)
    {96.0, 75.0, 45.0, true},   // gold (dark)
}};

/** The ARGB seed colour of a theme: the sRGB colour of its hue, chroma and tone. */
std::uint32_t themeSeedArgb (const ThemeSeed& seed);

/** Builds the nine theme palettes in index order. Allocates nothing; [any thread]. */
std::array<design::color::Palette, ThemeCount> buildThemes();

/** The nine theme palettes, index = `themeSelection`; read-only after start-up. Built when the
 *  module is loaded, before any global defined after this header's inclusion in any file. */
inline const std::array<design::color::Palette, ThemeCount> Themes = buildThemes();
} // namespace qm::params
