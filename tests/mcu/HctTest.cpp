/*
 * Tests the hue, chroma and tone colour model in two ways. The first group needs no outside help:
 * it checks published values, round trips, gamut reduction and palette properties. The
 * HctReference group sends batches of inputs to a reference implementation and compares the
 * answers index by index, exactly for packed colours and within 1e-9 for the floating-point
 * correlates. Random inputs come from one seed function, so a failing run can be repeated with the
 * same seed.
 */
#include "platform/mcu/Cam.h"
#include "platform/mcu/Hct.h"
#include "platform/mcu/TonalPalette.h"
#include "tests/design/ReferenceOracle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace mcu = material_color_utilities;

namespace
{
/** Seed of the random cases; override with LUMENFOLD_TEST_SEED. */
unsigned testSeed()
{
    // Without the variable the seed is fixed, so ordinary runs use the same cases. Text that does
    // not start with a number parses as 0, which is then used as the seed.
    const char* text = std::getenv ("LUMENFOLD_TEST_SEED");
    return text != nullptr ? static_cast<unsigned> (std::strtoul (text, nullptr, 10)) : 20261219u;
}

// Draws the three channels as one 24-bit number and forces alpha to opaque. The generator is taken
// by reference, so a second call with it continues the sequence.
std::vector<mcu::Argb> randomColours (std::mt19937& rng, int count)
{
    std::uniform_int_distribution<unsigned> channel (0, 0xFFFFFF);
    std::vector<mcu::Argb> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back (0xFF000000u | channel (rng));
    return colours;
}
} // namespace

// Published CAM16 correlates of sRGB primaries under the default viewing conditions.
TEST (Cam, PrimariesHaveTheirPublishedCorrelates)
{
    struct Case
    {
        mcu::Argb argb;
        double hue, chroma, j;
    };
    const Case cases[] = {
        {0xFFFF0000u, 27.408, 113.357, 46.445},
        {0xFF00FF00u, 142.139, 108.410, 79.332},
        {0xFF0000FFu, 282.788, 87.230, 25.466},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.argb);
        const mcu::Cam cam = mcu::CamFromInt (c.argb);
        // The expected values carry three decimals, hence the tolerance of 1e-3.
        EXPECT_NEAR (cam.hue, c.hue, 1e-3);
        EXPECT_NEAR (cam.chroma, c.chroma, 1e-3);
        EXPECT_NEAR (cam.j, c.j, 1e-3);
    }
}

TEST (Hct, ColourRoundTripsThroughHueChromaTone)
{
    std::mt19937 rng (testSeed());
    for (const mcu::Argb argb : randomColours (rng, 300))
    {
        const mcu::Hct hct (argb);
        // Demands the identical packed colour, not a near one: the solver must land on the same
        // 8-bit channels it started from.
        EXPECT_EQ (mcu::Hct (hct.get_hue(), hct.get_chroma(), hct.get_tone()).ToInt(), argb)
            << std::hex << argb;
    }
}

TEST (Hct, OutOfGamutChromaIsReducedAtSameToneAndHue)
{
    for (const double hue : {0.0, 60.0, 142.0, 200.0, 282.0, 330.0})
        for (const double tone : {10.0, 50.0, 90.0})
        {
            SCOPED_TRACE (testing::Message() << "hue " << hue << " tone " << tone);
            // A chroma of 200 is beyond what sRGB can show at these hues and tones, so the solver
            // has to reduce it.
            const mcu::Hct hct (hue, 200.0, tone);
            EXPECT_LT (hct.get_chroma(), 200.0);
            // The lower bound rules out a solver that simply falls back to grey.
            EXPECT_GT (hct.get_chroma(), 10.0);
            EXPECT_NEAR (hct.get_tone(), tone, 1.0);
            // remainder gives the shortest signed difference around the circle: for a requested
            // hue of 0 and a result of 359 it yields -1, not 359.
            EXPECT_LT (std::abs (std::remainder (hct.get_hue() - hue, 360.0)), 5.0);
        }
}

TEST (Hct, ZeroChromaAndExtremeTonesGiveGreys)
{
    // At tones 0 and 100 black and white are the only possible colours, so the requested hue and
    // chroma have no effect.
    EXPECT_EQ (mcu::Hct (120.0, 30.0, 0.0).ToInt(), 0xFF000000u);
    EXPECT_EQ (mcu::Hct (120.0, 30.0, 100.0).ToInt(), 0xFFFFFFFFu);
    const mcu::Argb grey = mcu::Hct (75.0, 0.0, 60.0).ToInt();
    EXPECT_EQ (grey, mcu::ArgbFromLstar (60.0));
}

TEST (TonalPalette, TonesKeepHueAndChromaOfSeed)
{
    const mcu::TonalPalette palette (mcu::Argb{0xFF48C4FF});
    const mcu::Hct seed (mcu::Argb{0xFF48C4FF});
    EXPECT_DOUBLE_EQ (palette.get_hue(), seed.get_hue());
    EXPECT_DOUBLE_EQ (palette.get_chroma(), seed.get_chroma());
    EXPECT_EQ (palette.get (0.0), 0xFF000000u);
    EXPECT_EQ (palette.get (100.0), 0xFFFFFFFFu);
    // Starts below any possible tone, so the first comparison passes; after that each tone must be
    // strictly lighter than the one before.
    double previousTone = -1.0;
    for (double tone = 5.0; tone < 100.0; tone += 5.0)
    {
        const double actual = mcu::LstarFromArgb (palette.get (tone));
        EXPECT_NEAR (actual, tone, 1.0);
        EXPECT_GT (actual, previousTone);
        previousTone = actual;
    }
}

TEST (HctReference, SolverMatchesReferenceChannelForChannel)
{
    std::mt19937 rng (testSeed());
    // Reaches past both ends of the circle so that hue wrapping is compared too: -30 should act as
    // 330, and 390 as 30.
    std::uniform_real_distribution<double> hue (-30.0, 390.0);
    std::uniform_real_distribution<double> chroma (0.0, 160.0);
    std::uniform_real_distribution<double> tone (0.0, 100.0);
    nlohmann::json cases = nlohmann::json::array();
    // Grey limits, the gamut's corners and the theme seeds, then random requests.
    for (const auto& c : std::vector<std::array<double, 3>>{{0.0, 0.0, 50.0},
                                                            {10.0, 0.00009, 40.0},
                                                            {10.0, 0.0002, 40.0},
                                                            {200.0, 50.0, 0.00005},
                                                            {200.0, 50.0, 99.99995},
                                                            {27.4, 113.36, 53.23},
                                                            {282.8, 87.2, 32.3},
                                                            {110.0, 150.0, 97.0},
                                                            {235, 75, 75},
                                                            {60, 75, 75},
                                                            {148, 75, 75},
                                                            {355, 75, 75},
                                                            {228, 75, 45},
                                                            {326, 75, 45},
                                                            {194, 75, 45},
                                                            {32, 75, 45},
                                                            {96, 75, 45}})
        cases.push_back (c);
    // Braced lists are evaluated left to right, so a given seed draws hue, chroma and tone in the
    // same order with any compiler.
    for (int i = 0; i < 1500; ++i)
        cases.push_back ({hue (rng), chroma (rng), tone (rng)});

    // The whole batch goes out in one query. The extra parentheses are needed because the
    // preprocessor would otherwise split the argument at the comma inside the braces.
    QM_QUERY_REFERENCE (reference, (nlohmann::json{{"hct", cases}}));
    // Stops the test on a short answer, since the loop pairs request i with answer i.
    ASSERT_EQ (reference["hct"].size(), cases.size());
    int mismatches = 0;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const double h = cases[i][0];
        const double c = cases[i][1];
        const double t = cases[i][2];
        const auto expected = reference["hct"][i].get<mcu::Argb>();
        const mcu::Argb actual = mcu::Hct (h, c, t).ToInt();
        // The count rises only for a mismatch, and just the first ten are printed; the final check
        // still reports the total, so a broken solver does not flood the log.
        if (actual != expected && ++mismatches <= 10)
            ADD_FAILURE() << "Hct(" << h << ", " << c << ", " << t << "): 0x" << std::hex << actual
                          << " != reference 0x" << expected;
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (HctReference, HueChromaToneOfColoursMatchReference)
{
    // The offset gives this test a different sequence from the solver test while still following
    // the one configurable seed.
    std::mt19937 rng (testSeed() + 1);
    std::vector<mcu::Argb> colours = randomColours (rng, 300);
    colours.insert (colours.end(), {0xFF000000u, 0xFFFFFFFFu, 0xFFBABABAu, 0xFF48C4FFu});
    QM_QUERY_REFERENCE (reference, (nlohmann::json{{"cam", colours}}));
    ASSERT_EQ (reference["cam"].size(), colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << std::hex << colours[i]);
        const mcu::Hct hct (colours[i]);
        const auto& expected = reference["cam"][i];
        EXPECT_NEAR (hct.get_hue(), expected["hue"].get<double>(), 1e-9);
        EXPECT_NEAR (hct.get_chroma(), expected["chroma"].get<double>(), 1e-9);
        EXPECT_NEAR (hct.get_tone(), expected["tone"].get<double>(), 1e-9);
    }
}

TEST (HctReference, TonalPalettesMatchReference)
{
    std::mt19937 rng (testSeed() + 2);
    std::vector<mcu::Argb> seeds = randomColours (rng, 40);
    seeds.insert (seeds.end(), {0xFFBABABAu, 0xFF48C4FFu, 0xFFFF0000u, 0xFF0000FFu});
    std::vector<double> tones;
    // 2.5 is exact in binary, so the sum picks up no rounding error and 100 is included, making 41
    // tones.
    for (double t = 0.0; t <= 100.0; t += 2.5)
        tones.push_back (t);
    // 17 falls between the 2.5 steps, so the list also asks for a tone off the grid.
    tones.push_back (17.0);
    tones.push_back (95.0);
    nlohmann::json request = nlohmann::json::array();
    // Each inner pair starts with a string, so the JSON library builds an object with two keys
    // rather than a nested array.
    for (const mcu::Argb seed : seeds)
        request.push_back ({{"argb", seed}, {"tones", tones}});

    QM_QUERY_REFERENCE (reference, (nlohmann::json{{"palette", request}}));
    ASSERT_EQ (reference["palette"].size(), seeds.size());
    for (size_t s = 0; s < seeds.size(); ++s)
    {
        // One palette answers the whole tone list, so a result that depended on earlier get calls
        // would also show up as a mismatch.
        const mcu::TonalPalette palette (seeds[s]);
        for (size_t t = 0; t < tones.size(); ++t)
            EXPECT_EQ (palette.get (tones[t]), reference["palette"][s][t].get<mcu::Argb>())
                << "seed 0x" << std::hex << seeds[s] << std::dec << " tone " << tones[t];
    }
}
