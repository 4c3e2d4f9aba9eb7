#pragma once

#include <cstddef>

namespace qm::design::color
{
/** The sixteen colour roles of a palette, values 0 to 15; each indexes `Palette::roleColors`. */
enum class Purpose : int
{
    Background = 0,
    Outline,
    Frame,
    Grid,
    Track,
    NeutralStrong,
    AccentSoft,
    Accent,
    AccentStrong,
    Hover,
    Pressed,
    NeutralInverse,
    FixedRed,
    Text,
    TextInactive,
    LinkHover
};

/** Number of colour roles. */
inline constexpr std::size_t PurposeCount = 16;
} // namespace qm::design::color
