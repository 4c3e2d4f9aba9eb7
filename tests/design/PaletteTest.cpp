/*
 * Compares the colour palettes with those of an external reference, then checks properties that
 * need no reference. The role table states which tone each role takes in light and dark mode;
 * expectedColours combines it with the tones the reference returned, and expectPaletteEquals
 * compares the result role by role. Tones are matched by position: the lists sent in a request
 * also serve to find a tone in its answer, so request and lookup must use the same list. The tests
 * from PurposeValuesFollowTheRoleOrder on construct palettes directly and run without the
 * reference.
 */
#include "platform/mcu/Hct.h"
#include "source/design/Design.h"
#include "src/Themes.h"
#include "tests/design/ReferenceOracle.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using iplug::igraphics::IColor;
using qm::design::color::Palette;
using qm::design::color::Purpose;

namespace
{
// Splits the word from the top byte down: 0xFF48C4FF becomes A 255, R 72, G 196, B 255.
IColor colourOf (std::uint32_t argb)
{
    return IColor (static_cast<int> (argb >> 24), static_cast<int> ((argb >> 16) & 0xFF),
                   static_cast<int> ((argb >> 8) & 0xFF), static_cast<int> (argb & 0xFF));
}

/** Where a role's colour comes from: a fixed word, or a tone of the grey or the seed palette. */
struct Source
{
    char palette; // 'f' fixed, 'g' grey, 's' seed
    // A double holds any 32-bit word exactly, so casting a fixed colour back loses nothing.
    double value; // ARGB word or tone
};

// One row of the table. A row's position must equal the numeric value of its purpose, which
// PurposeValuesFollowTheRoleOrder verifies.
struct Role
{
    Purpose purpose;
    Source light;
    Source dark;
};

// The role table of the design vocabulary, written out independently of the code.
const std::array<Role, 16> roles = {{
    {Purpose::Background, {'f', 0xFFFFFFFF}, {'g', 17}},
    {Purpose::Outline, {'g', 30}, {'g', 70}},
    {Purpose::Frame, {'g', 70}, {'g', 50}},
    {Purpose::Grid, {'g', 90}, {'g', 30}},
    {Purpose::Track, {'g', 90}, {'g', 30}},
    {Purpose::NeutralStrong, {'g', 20}, {'g', 90}},
    {Purpose::AccentSoft, {'s', 80}, {'s', 20}},
    {Purpose::Accent, {'s', 70}, {'s', 60}},
    {Purpose::AccentStrong, {'s', 40}, {'s', 90}},
    {Purpose::Hover, {'s', 95}, {'s', 20}},
    {Purpose::Pressed, {'s', 50}, {'s', 80}},
    {Purpose::NeutralInverse, {'g', 10}, {'g', 90}},
    {Purpose::FixedRed, {'f', 0xFFFF0000}, {'f', 0xFFFF0000}},
    {Purpose::Text, {'g', 0}, {'f', 0xFFFFFFFF}},
    {Purpose::TextInactive, {'g', 70}, {'g', 60}},
    {Purpose::LinkHover, {'s', 70}, {'s', 60}},
}};

// Holds the grey tones used by either mode of the role table. A new grey tone there must be added
// here too, or indexOf reports a failure.
const std::vector<double> grayTones = {0, 10, 17, 20, 30, 50, 60, 70, 90};
const std::vector<double> seedTones = {20, 40, 50, 60, 70, 80, 90, 95};

// Exact comparison of doubles is fine here, since both sides are the same small whole numbers.
size_t indexOf (const std::vector<double>& tones, double tone)
{
    for (size_t i = 0; i < tones.size(); ++i)
        if (tones[i] == tone)
            return i;
    // FAIL() returns without a value and so cannot be used in a function that returns one;
    // ADD_FAILURE records the failure and carries on.
    ADD_FAILURE() << "tone " << tone << " not requested";
    // A valid index for these non-empty lists, so the caller can finish after the recorded
    // failure.
    return 0;
}

/** The sixteen reference colours of a palette from the reference's grey and seed tones. */
std::array<IColor, 16> expectedColours (const nlohmann::json& gray, const nlohmann::json& seed,
                                        bool dark)
{
    std::array<IColor, 16> colours{};
    for (size_t i = 0; i < roles.size(); ++i)
    {
        const Source& source = dark ? roles[i].dark : roles[i].light;
        std::uint32_t argb = 0;
        if (source.palette == 'f')
            argb = static_cast<std::uint32_t> (source.value);
        else if (source.palette == 'g')
            argb = gray[indexOf (grayTones, source.value)].get<std::uint32_t>();
        else
            argb = seed[indexOf (seedTones, source.value)].get<std::uint32_t>();
        // Stored under the purpose's value, not the row number, because the comparison looks it up
        // that way. The OR forces full opacity.
        colours[static_cast<size_t> (roles[i].purpose)] = colourOf (argb | 0xFF000000u);
    }
    return colours;
}

void expectPaletteEquals (const Palette& palette, const std::array<IColor, 16>& expected)
{
    // Expectations rather than assertions, so one run lists all the roles that differ.
    for (const Role& role : roles)
    {
        const IColor actual = palette.getColor (role.purpose);
        const IColor& want = expected[static_cast<size_t> (role.purpose)];
        EXPECT_EQ (actual, want) << "role " << static_cast<int> (role.purpose) << ": (" << actual.A
                                 << "," << actual.R << "," << actual.G << "," << actual.B
                                 << ") != reference (" << want.A << "," << want.R << "," << want.G
                                 << "," << want.B << ")";
    }
}
} // namespace

TEST (PaletteReference, GrayPaletteMatchesReference)
{
    QM_QUERY_REFERENCE (
        reference, (nlohmann::json{{"palette", {{{"argb", 0xFFBABABAu}, {"tones", grayTones}}}}}));
    const auto& gray = reference["palette"][0];
    // An assertion, because the loop below indexes the answer by the positions of grayTones.
    ASSERT_EQ (gray.size(), grayTones.size());
    for (size_t i = 0; i < grayTones.size(); ++i)
        EXPECT_EQ (qm::design::color::GrayPalette.get (grayTones[i]), gray[i].get<std::uint32_t>())
            << "tone " << grayTones[i];
}

// Every theme seed and the default seed, each as a light and as a dark palette.
TEST (PaletteReference, LightAndDarkPalettesOfThemeSeedsMatchReference)
{
    // Theme seeds are kept as hue, chroma and tone; the reference converts them to ARGB words in
    // the same order.
    nlohmann::json hct = nlohmann::json::array();
    for (const auto& seed : qm::params::ThemeSeeds)
        hct.push_back ({seed.hue, seed.chroma, seed.tone});
    QM_QUERY_REFERENCE (seedAnswer, (nlohmann::json{{"hct", hct}}));

    std::vector<std::uint32_t> seeds;
    for (size_t i = 0; i < qm::params::ThemeCount; ++i)
    {
        // The palettes below start from the reference's word, not from themeSeedArgb. An error in
        // that conversion therefore fails its own expectation and does not spread into the palette
        // comparison.
        seeds.push_back (seedAnswer["hct"][i].get<std::uint32_t>());
        EXPECT_EQ (qm::params::themeSeedArgb (qm::params::ThemeSeeds[i]), seeds.back())
            << "theme " << i;
    }
    seeds.push_back (0xFF48C4FFu);

    // Grey goes first and the seeds follow, so the answer for seeds[i] is at palette[i + 1].
    // Sending them all in one request starts node once rather than once per seed.
    nlohmann::json request = nlohmann::json::array();
    request.push_back ({{"argb", 0xFFBABABAu}, {"tones", grayTones}});
    for (const std::uint32_t seed : seeds)
        request.push_back ({{"argb", seed}, {"tones", seedTones}});
    QM_QUERY_REFERENCE (reference, (nlohmann::json{{"palette", request}}));
    const auto& gray = reference["palette"][0];

    for (size_t i = 0; i < seeds.size(); ++i)
        for (const bool dark : {false, true})
        {
            SCOPED_TRACE (testing::Message() << "seed 0x" << std::hex << seeds[i] << std::dec
                                             << (dark ? " dark" : " light"));
            expectPaletteEquals (Palette (seeds[i], dark),
                                 expectedColours (gray, reference["palette"][i + 1], dark));
        }
}

TEST (Palette, PurposeValuesFollowTheRoleOrder)
{
    for (size_t i = 0; i < roles.size(); ++i)
        EXPECT_EQ (static_cast<size_t> (roles[i].purpose), i);
    EXPECT_EQ (qm::design::color::PurposeCount, roles.size());
}

TEST (Palette, DefaultColorsIsTheLightPaletteOfTheLightBlueSeed)
{
    const Palette light (0xFF48C4FF, false);
    EXPECT_EQ (light, qm::design::color::DefaultColors);
    EXPECT_FALSE (light.dark);
    EXPECT_EQ (light.getColor (Purpose::Background), IColor (255, 255, 255, 255));
    EXPECT_EQ (light.getColor (Purpose::Text), IColor (255, 0, 0, 0));

    const Palette dark (0xFF48C4FF, true);
    EXPECT_NE (dark, light);
    EXPECT_EQ (dark.getColor (Purpose::Text), IColor (255, 255, 255, 255));
    // Dark Background is grey tone 17, whereas the light one is fixed white.
    EXPECT_EQ (dark.getColor (Purpose::Background),
               colourOf (qm::design::color::GrayPalette.get (17.0) | 0xFF000000u));
}

TEST (Palette, RolesThatShareAToneAreEqual)
{
    for (const bool dark : {false, true})
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        // A seed other than the default, so the equalities do not hang on one particular colour.
        const Palette palette (0xFF8A3FD0, dark);
        EXPECT_EQ (palette.getColor (Purpose::FixedRed), IColor (255, 255, 0, 0));
        EXPECT_EQ (palette.getColor (Purpose::Accent), palette.getColor (Purpose::LinkHover));
        EXPECT_EQ (palette.getColor (Purpose::Grid), palette.getColor (Purpose::Track));
        // Both roles use grey 70 in light mode, but in dark mode Frame is grey 50 and TextInactive
        // grey 60, so they match in light mode alone.
        EXPECT_EQ (palette.getColor (Purpose::Frame) == palette.getColor (Purpose::TextInactive),
                   ! dark);
        for (size_t role = 0; role < qm::design::color::PurposeCount; ++role)
            EXPECT_EQ (palette.roleColors[role].A, 255) << role;
    }
}

TEST (Palette, LightAndDarkShareTheSeedHue)
{
    const Palette light (0xFF2E7D32, false);
    const Palette dark (0xFF2E7D32, true);
    // Both palettes derive from the same seed, so the hues must be identical, not merely close.
    EXPECT_EQ (light.seedPalette.get_hue(), dark.seedPalette.get_hue());
    // Light Pressed (seed 50) and dark AccentSoft (seed 20) differ only in tone.
    const auto hueOf = [] (IColor c)
    {
        return material_color_utilities::Hct (
                   0xFF000000u | static_cast<std::uint32_t> (c.R << 16 | c.G << 8 | c.B))
            .get_hue();
    };
    // The hue is recovered here from 8-bit channels, whose rounding shifts it slightly, hence the
    // 3 degrees. The plain difference does not wrap at 360, which suits this green seed but would
    // not suit one with a hue near 0.
    EXPECT_NEAR (hueOf (light.getColor (Purpose::Pressed)),
                 hueOf (dark.getColor (Purpose::AccentSoft)), 3.0);
}

TEST (Palette, UnknownPurposeGivesOpaqueBlack)
{
    const Palette palette (0xFF48C4FF, false);
    // 16 is the first value past the last role and -1 lies below the first, so both ends of the
    // range check are covered.
    EXPECT_EQ (palette.getColor (static_cast<Purpose> (16)), IColor (255, 0, 0, 0));
    EXPECT_EQ (palette.getColor (static_cast<Purpose> (-1)), IColor (255, 0, 0, 0));
}

TEST (Palette, CopiesAreIndependent)
{
    Palette copy = qm::design::color::DefaultColors;
    copy.roleColors[static_cast<size_t> (Purpose::Accent)] = IColor (255, 1, 2, 3);
    EXPECT_NE (qm::design::color::DefaultColors.getColor (Purpose::Accent), IColor (255, 1, 2, 3));
    // init() has to restore the edited Accent from the copy's own seed and mode; otherwise the
    // comparison below would still see (1, 2, 3).
    copy.init();
    EXPECT_EQ (copy, qm::design::color::DefaultColors);
}
