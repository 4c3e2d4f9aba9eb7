// Globals of this file are built during start-up, in an order against the design library's and
// the theme table's own start-up code that the linker chooses; they must see finished tables.
#include "source/design/Design.h"
#include "src/Themes.h"

#include <gtest/gtest.h>

namespace
{
const qm::design::color::Palette EarlyPalette (0xFF48C4FF, true);
const qm::design::color::Palette EarlyDefaultCopy = qm::design::color::DefaultColors;
const qm::design::color::Palette EarlyTheme = qm::params::Themes[8];
const qm::design::Style EarlyStyle;
const auto EarlyGray = qm::design::color::grayPalette().get (17.0);
} // namespace

TEST (StartupOrder, PalettesBuiltDuringStartUpSeeFinishedTables)
{
    EXPECT_EQ (EarlyPalette, qm::design::color::Palette (0xFF48C4FF, true));
    EXPECT_EQ (EarlyDefaultCopy, qm::design::color::Palette (0xFF48C4FF, false));
    EXPECT_EQ (EarlyTheme, qm::params::buildThemes()[8]);
    EXPECT_EQ (EarlyStyle.colors, qm::design::color::DefaultColors);
    EXPECT_EQ (EarlyStyle.labelText.mFont, "Abel-Regular");
    EXPECT_EQ (EarlyGray, qm::design::color::GrayPalette.get (17.0));
}
