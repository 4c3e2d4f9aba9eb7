#include "src/Themes.h"

#include "platform/mcu/Hct.h"

#include <utility>

namespace qm::params
{
std::uint32_t themeSeedArgb (const ThemeSeed& seed)
{
    return material_color_utilities::Hct (seed.hue, seed.chroma, seed.tone).ToInt();
}

namespace
{
template <std::size_t... Index>
std::array<design::color::Palette, ThemeCount> makeThemes (std::index_sequence<Index...>)
{
    // Built in index order: the elements of a braced list are initialised left to right.
    return {design::color::Palette (themeSeedArgb (ThemeSeeds[Index]), ThemeSeeds[Index].dark)...};
}
} // namespace

std::array<design::color::Palette, ThemeCount> buildThemes()
{
    return makeThemes (std::make_index_sequence<ThemeCount>{});
}
} // namespace qm::params
