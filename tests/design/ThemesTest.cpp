#include "platform/mcu/Hct.h"
#include "src/Params.h"
#include "src/Themes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

using qm::design::color::Palette;

namespace
{
// The theme table as the product defines it: label, hue, chroma, tone, dark.
struct ThemeRow
{
    char const* label;
    double hue, chroma, tone;
    bool dark;
};

constexpr ThemeRow Rows[] = {
    {"blue", 235, 75, 75, false},       {"orange", 60, 75, 75, false},
    {"green", 148, 75, 75, false},      {"pink", 355, 75, 75, false},
    {"blue (dark)", 228, 75, 45, true}, {"purple (dark)", 326, 75, 45, true},
    {"teal (dark)", 194, 75, 45, true}, {"red (dark)", 32, 75, 45, true},
    {"gold (dark)", 96, 75, 45, true},
};

// The nearest difference of two hues in degrees, 0 to 180.
double hueDistance (double a, double b)
{
    auto const d = std::fmod (std::abs (a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}
} // namespace

TEST (Themes, NineThemesBuiltFromTheirHctSeeds)
{
    ASSERT_EQ (qm::params::Themes.size(), std::size (Rows));
    for (std::size_t i = 0; i < std::size (Rows); ++i)
    {
        auto const& row = Rows[i];
        auto const argb = material_color_utilities::Hct (row.hue, row.chroma, row.tone).ToInt();
        EXPECT_EQ (qm::params::Themes[i], Palette (argb, row.dark)) << row.label;
        EXPECT_EQ (qm::params::Themes[i].dark, row.dark) << row.label;
    }
}

TEST (Themes, FirstIsLightBlueAndLastIsDarkGold)
{
    EXPECT_EQ (qm::params::Themes[0],
               Palette (material_color_utilities::Hct (235.0, 75.0, 75.0).ToInt(), false));
    EXPECT_EQ (qm::params::Themes[8],
               Palette (material_color_utilities::Hct (96.0, 75.0, 45.0).ToInt(), true));
    // The four light themes come first, then the five dark ones.
    for (size_t i = 0; i < qm::params::ThemeCount; ++i)
        EXPECT_EQ (qm::params::Themes[i].dark, i >= 4) << i;
}

TEST (Themes, SeedsKeepTheirHueAndTone)
{
    // The seed colour of each theme, fitted into sRGB (which may lower its chroma), keeps the
    // hue and the tone of its row, and its palette is built on that hue.
    for (std::size_t i = 0; i < std::size (Rows); ++i)
    {
        auto const& row = Rows[i];
        auto const seed = qm::params::themeSeedArgb ({row.hue, row.chroma, row.tone, row.dark});
        material_color_utilities::Hct const hct (seed);
        EXPECT_LT (hueDistance (hct.get_hue(), row.hue), 2.0) << row.label;
        EXPECT_NEAR (hct.get_tone(), row.tone, 0.5) << row.label;
        EXPECT_LT (hueDistance (qm::params::Themes[i].seedPalette.get_hue(), row.hue), 2.0)
            << row.label;
    }
}

TEST (Themes, OneThemePerLabel)
{
    // Label i names theme i, and no two labels lead to the same palette.
    ASSERT_EQ (qm::params::ThemeLabels.size(), std::size (Rows));
    for (std::size_t i = 0; i < std::size (Rows); ++i)
    {
        EXPECT_EQ (std::string (qm::params::ThemeLabels[i]), Rows[i].label) << i;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_FALSE (qm::params::Themes[i] == qm::params::Themes[j])
                << Rows[i].label << " and " << Rows[j].label << " share a palette";
    }
}
