#include "platform/mcu/Hct.h"
#include "src/Params.h"
#include "src/Themes.h"

#include <gtest/gtest.h>

using qm::design::color::Palette;

TEST (Themes, NineThemesBuiltFromTheirHctSeeds)
{
    ASSERT_EQ (qm::params::Themes.size(), 9u);
    for (size_t i = 0; i < qm::params::ThemeCount; ++i)
    {
        const auto& seed = qm::params::ThemeSeeds[i];
        const auto argb = material_color_utilities::Hct (seed.hue, seed.chroma, seed.tone).ToInt();
        EXPECT_EQ (qm::params::Themes[i], Palette (argb, seed.dark)) << "theme " << i;
        EXPECT_EQ (qm::params::Themes[i].dark, seed.dark) << "theme " << i;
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
    for (const auto& seed : qm::params::ThemeSeeds)
    {
        const material_color_utilities::Hct hct (qm::params::themeSeedArgb (seed));
        EXPECT_NEAR (hct.get_hue(), seed.hue, 2.0);
        EXPECT_NEAR (hct.get_tone(), seed.tone, 0.5);
    }
}

TEST (Themes, OneThemePerLabel)
{
    EXPECT_EQ (qm::params::ThemeLabels.size(), qm::params::Themes.size());
    EXPECT_EQ (qm::params::ThemeSeeds.size(), qm::params::Themes.size());
}
