/*
 * Checks the colour helpers against known values and by inverse pairs: channel packing, transfer
 * function, L* conversion and degree folding. Exact comparison is used for integer codes,
 * tolerances for L*, where 8-bit greys can only come close to a requested tone.
 */
#include "platform/mcu/ColorUtils.h"

#include <gtest/gtest.h>

namespace mcu = material_color_utilities;

TEST (ColorUtils, ChannelsSplitFromArgbWord)
{
    struct Case
    {
        mcu::Argb argb;
        int a, r, g, b;
    };
    // Distinct channel values, as in 0x01020304 giving 1, 2, 3, 4, expose swapped shifts that pure
    // white would hide.
    const Case cases[] = {
        {0xFF000000u, 255, 0, 0, 0},
        {0xFFFFFFFFu, 255, 255, 255, 255},
        {0x80123456u, 128, 0x12, 0x34, 0x56},
        {0x00FF0000u, 0, 255, 0, 0},
        {0x01020304u, 1, 2, 3, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.argb);
        EXPECT_EQ (mcu::AlphaFromInt (c.argb), c.a);
        EXPECT_EQ (mcu::RedFromInt (c.argb), c.r);
        EXPECT_EQ (mcu::GreenFromInt (c.argb), c.g);
        EXPECT_EQ (mcu::BlueFromInt (c.argb), c.b);
    }
}

TEST (ColorUtils, ArgbFromRgbIsOpaqueAndClampsChannels)
{
    EXPECT_EQ (mcu::ArgbFromRgb (0x12, 0x34, 0x56), 0xFF123456u);
    // -5 clamps to 0 and 300 to 255, so neither spills into a neighbouring channel.
    EXPECT_EQ (mcu::ArgbFromRgb (-5, 300, 255), 0xFF00FFFFu);
}

TEST (ColorUtils, LinearisationRoundTripsEveryChannelCode)
{
    for (int code = 0; code <= 255; ++code)
        EXPECT_EQ (mcu::Delinearized (mcu::Linearized (code)), code) << code;
    // Linear values run from 0 to 100; those outside clamp to the end codes.
    EXPECT_EQ (mcu::Delinearized (-1.0), 0);
    EXPECT_EQ (mcu::Delinearized (150.0), 255);
}

TEST (ColorUtils, LstarOfBlackWhiteAndMiddleGrey)
{
    EXPECT_NEAR (mcu::LstarFromArgb (0xFF000000u), 0.0, 1e-9);
    EXPECT_NEAR (mcu::LstarFromArgb (0xFFFFFFFFu), 100.0, 1e-6);
    // sRGB 119 is the grey nearest L* 50.
    EXPECT_NEAR (mcu::LstarFromArgb (0xFF777777u), 50.0, 0.5);
    // L* 8 is where the curve changes from linear to cube root, so 3 and 25 test either side of
    // the joint.
    for (double lstar : {0.0, 3.0, 8.0, 25.0, 50.0, 75.0, 100.0})
        EXPECT_NEAR (mcu::LstarFromY (mcu::YFromLstar (lstar)), lstar, 1e-9);
}

TEST (ColorUtils, ArgbFromLstarIsTheGreyOfThatTone)
{
    EXPECT_EQ (mcu::ArgbFromLstar (0.0), 0xFF000000u);
    EXPECT_EQ (mcu::ArgbFromLstar (100.0), 0xFFFFFFFFu);
    const mcu::Argb grey = mcu::ArgbFromLstar (50.0);
    EXPECT_EQ (mcu::RedFromInt (grey), mcu::GreenFromInt (grey));
    EXPECT_EQ (mcu::GreenFromInt (grey), mcu::BlueFromInt (grey));
    EXPECT_NEAR (mcu::LstarFromArgb (grey), 50.0, 0.5);
}

TEST (ColorUtils, SanitizeDegreesFoldsIntoOneTurn)
{
    EXPECT_DOUBLE_EQ (mcu::SanitizeDegreesDouble (-30.0), 330.0);
    EXPECT_DOUBLE_EQ (mcu::SanitizeDegreesDouble (360.0), 0.0);
    // 725 takes two turns off, 725 - 720 = 5, so a single subtraction would not pass.
    EXPECT_DOUBLE_EQ (mcu::SanitizeDegreesDouble (725.0), 5.0);
    EXPECT_DOUBLE_EQ (mcu::SanitizeDegreesDouble (12.5), 12.5);
}
