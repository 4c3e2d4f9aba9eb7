/*
 * Pins down the conversion functions and menu tables of qm::params with tables of worked values.
 * One group picks the oversampling factor and filter cutoff from the sample rate; another maps
 * times in milliseconds to a 0 to 1 range and back, clamping at both ends. The preserve test then
 * chains the two steps, turning a percentage into a fraction and that fraction into three times.
 * Input and expected output are listed together, so a changed range or boundary shows up as a
 * specific row.
 */
#include "src/Params.h"

#include "TestRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
using namespace qm::params;

struct RateCase
{
    double rate;
    std::size_t factor;
    double overSampled;
};

// The limits belong to the lower-rate side except at 40000: below 40000 the factor is 8, up to and
// including 60000 it is 4, up to and including 100000 it is 2, and above that 1. Neighbouring rows
// such as 60000 and 60001 hold each limit in place.
TEST (Params, OversamplingFollowsTheRateAtEveryBoundary)
{
    RateCase const cases[] = {
        {22050, 8, 176400},  {32000, 8, 256000},  {39999, 8, 319992},  {40000, 4, 160000},
        {44100, 4, 176400},  {48000, 4, 192000},  {60000, 4, 240000},  {60001, 2, 120002},
        {88200, 2, 176400},  {96000, 2, 192000},  {100000, 2, 200000}, {100001, 1, 100001},
        {176400, 1, 176400}, {192000, 1, 192000},
    };
    for (auto const& c : cases)
    {
        EXPECT_EQ (oversampling (c.rate), c.factor) << c.rate;
        // The oversampled rate is the rate times the factor, for example 39999 * 8 = 319992. Exact
        // comparison works because these whole numbers fit a double.
        EXPECT_EQ (overSampledRate (c.rate), c.overSampled) << c.rate;
    }
}

// Below 40000 the cutoff is 99 % of half the rate, so 32000 gives 15840. From 40000 on it is a
// fixed step that changes just above 45000, 60000 and 90000. These limits differ from the
// oversampling ones, so the two tables must not be merged.
TEST (Params, AliasFilterCutoffFollowsTheRateAtEveryBoundary)
{
    struct Case
    {
        double rate;
        double cutoff;
    } const cases[] = {
        {22050, 22050 * 0.5 * 0.99},
        {32000, 15840},
        {39999, 39999 * 0.5 * 0.99},
        {40000, 20500},
        {44100, 20500},
        {45000, 20500},
        {45001, 21000},
        {48000, 21000},
        {60000, 21000},
        {60001, 28000},
        {88200, 28000},
        {90000, 28000},
        {90001, 30000},
        {96000, 30000},
        {192000, 30000},
    };
    for (auto const& c : cases)
        EXPECT_EQ (aliasFilterCutoff (c.rate), c.cutoff) << c.rate;
    // Repeats two computed rows as plain numbers, so the expected values do not rest solely on the
    // product written in the table.
    EXPECT_NEAR (aliasFilterCutoff (22050), 10914.75, 1e-9);
    EXPECT_NEAR (aliasFilterCutoff (39999), 19799.505, 1e-9);
}

// Each time follows two straight lines that meet at x = 0.5. Attack goes from 2 to 2.5 and then to
// 4, so 0.25 gives 2.25 and 0.75 gives 3.25. Release runs through 16, 125 and 400. Hold falls as x
// grows, through 2, 1.5 and 0. Values of x outside 0 to 1 give the end values.
TEST (Params, TimesDenormaliseOntoTheirRangesAndClampOutside)
{
    struct Case
    {
        double x, attack, release, hold;
    } const cases[] = {
        {-0.3, 2.0, 16.0, 2.0}, {0.0, 2.0, 16.0, 2.0},     {0.25, 2.25, 70.5, 1.75},
        {0.5, 2.5, 125.0, 1.5}, {0.75, 3.25, 262.5, 0.75}, {1.0, 4.0, 400.0, 0.0},
        {1.7, 4.0, 400.0, 0.0},
    };
    for (auto const& c : cases)
    {
        EXPECT_DOUBLE_EQ (denormalizeAttack (c.x), c.attack) << c.x;
        EXPECT_DOUBLE_EQ (denormalizeRelease (c.x), c.release) << c.x;
        EXPECT_DOUBLE_EQ (denormalizeHold (c.x), c.hold) << c.x;
    }
}

TEST (Params, TimesNormaliseWithTheirBoundaries)
{
    struct Case
    {
        // A function pointer per row lets one loop cover three functions. The hold rows run the
        // other way: 2 ms gives 0, and 0 ms or less gives 1.
        double (*function) (double);
        double ms;
        double expected;
    } const cases[] = {
        {normalizeAttackMs, 1.0, 0.0},    {normalizeAttackMs, 2.0, 0.0},
        {normalizeAttackMs, 2.25, 0.25},  {normalizeAttackMs, 2.5, 0.5},
        {normalizeAttackMs, 3.25, 0.75},  {normalizeAttackMs, 4.0, 1.0},
        {normalizeAttackMs, 10.0, 1.0},   {normalizeReleaseMs, 10.0, 0.0},
        {normalizeReleaseMs, 16.0, 0.0},  {normalizeReleaseMs, 70.5, 0.25},
        {normalizeReleaseMs, 125.0, 0.5}, {normalizeReleaseMs, 262.5, 0.75},
        {normalizeReleaseMs, 400.0, 1.0}, {normalizeReleaseMs, 1000.0, 1.0},
        {normalizeHoldMs, -1.0, 1.0},     {normalizeHoldMs, 0.0, 1.0},
        {normalizeHoldMs, 0.75, 0.75},    {normalizeHoldMs, 1.5, 0.5},
        {normalizeHoldMs, 2.0, 0.0},      {normalizeHoldMs, 5.0, 0.0},
    };
    for (auto const& c : cases)
        EXPECT_DOUBLE_EQ (c.function (c.ms), c.expected) << c.ms;
}

TEST (Params, NormalisingThenDenormalisingGivesTheTimeBack)
{
    auto rng = qm::test::seededGenerator();
    // The random ranges equal the valid ranges of each time, because a clamped time could not be
    // recovered.
    std::uniform_real_distribution<double> attack (2.0, 4.0);
    std::uniform_real_distribution<double> release (16.0, 400.0);
    std::uniform_real_distribution<double> hold (0.0, 2.0);
    // The corner and quarter points must come back bit for bit; the random times below are allowed
    // a few units of rounding.
    for (double ms : {2.0, 2.25, 2.5, 3.25, 4.0})
        EXPECT_EQ (denormalizeAttack (normalizeAttackMs (ms)), ms);
    for (double ms : {16.0, 70.5, 125.0, 262.5, 400.0})
        EXPECT_EQ (denormalizeRelease (normalizeReleaseMs (ms)), ms);
    for (double ms : {0.0, 0.75, 1.5, 1.75, 2.0})
        EXPECT_EQ (denormalizeHold (normalizeHoldMs (ms)), ms);
    for (int i = 0; i < 10000; ++i)
    {
        auto const a = attack (rng);
        auto const r = release (rng);
        auto const h = hold (rng);
        ASSERT_DOUBLE_EQ (denormalizeAttack (normalizeAttackMs (a)), a);
        ASSERT_DOUBLE_EQ (denormalizeRelease (normalizeReleaseMs (r)), r);
        // Hold can lie close to 0, where a comparison in units of the last place becomes extremely
        // strict. An absolute tolerance avoids that.
        ASSERT_NEAR (denormalizeHold (normalizeHoldMs (h)), h, 1e-15);
    }
}

TEST (Params, PreserveMacroGivesTheWorkedTimes)
{
    struct Case
    {
        double percent, attack, hold, release;
    } const cases[] = {
        {0, 4.0, 0.0, 16.0},     {25, 3.25, 0.75, 70.5}, {50, 2.5, 1.5, 125.0},
        {75, 2.25, 1.75, 262.5}, {100, 2.0, 2.0, 400.0},
    };
    for (auto const& c : cases)
    {
        // Attack and hold take 1 - x while release takes x. At 25 %, x = 0.25, so attack and hold
        // are read at 0.75, giving 3.25 and 0.75, and release at 0.25 gives 70.5.
        auto const x = normalizeSorrelOnePreserve (c.percent);
        EXPECT_DOUBLE_EQ (denormalizeAttack (1.0 - x), c.attack) << c.percent;
        EXPECT_DOUBLE_EQ (denormalizeHold (1.0 - x), c.hold) << c.percent;
        EXPECT_DOUBLE_EQ (denormalizeRelease (x), c.release) << c.percent;
        // Attack and hold add up to 4 ms at each listed setting, so a change to one curve needs
        // the matching change in the other.
        EXPECT_DOUBLE_EQ (denormalizeAttack (1.0 - x) + denormalizeHold (1.0 - x), 4.0);
    }
}

TEST (Params, PercentagesBecomeClampedFractions)
{
    struct Case
    {
        double percent, fraction;
    } const cases[] = {{-10, 0.0}, {0, 0.0}, {37.5, 0.375}, {100, 1.0}, {150, 1.0}};
    for (auto const& c : cases)
    {
        EXPECT_EQ (normalizeSorrelOnePreserve (c.percent), c.fraction) << c.percent;
        EXPECT_EQ (normalizeSaturation (c.percent), c.fraction) << c.percent;
    }
}

// ScaleLabels and Scales are linked by index, so an entry added to or moved in one must be changed
// in the other too. The sizes are asserted first because the loops index up to them, and the texts
// are compared by content rather than by pointer.
TEST (Params, SelectionTablesHoldTheMenuTextsAndFactors)
{
    ASSERT_EQ (LimiterModels.size(), 1u);
    EXPECT_STREQ (LimiterModels[0], "Sorrel One");

    char const* const scaleLabels[] = {"75 %", "80 %", "100 %", "115 %", "130 %", "150 %"};
    float const scales[] = {0.75f, 0.8f, 1.0f, 1.15f, 1.3f, 1.5f};
    ASSERT_EQ (ScaleLabels.size(), 6u);
    ASSERT_EQ (Scales.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_STREQ (ScaleLabels[i], scaleLabels[i]);
        EXPECT_EQ (Scales[i], scales[i]);
    }
    EXPECT_EQ (Scales[1], 0.8f); // "80 %" resizes by 0.8, as stored projects expect

    char const* const themes[] = {"blue",        "orange",      "green",
                                  "pink",        "blue (dark)", "purple (dark)",
                                  "teal (dark)", "red (dark)",  "gold (dark)"};
    // The order matters as well as the text: a theme choice is held as an index, so reordering the
    // entries would give an existing selection another theme.
    ASSERT_EQ (ThemeLabels.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_STREQ (ThemeLabels[i], themes[i]);
}
} // namespace
