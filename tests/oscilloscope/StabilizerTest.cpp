// The zero-crossing stabiliser: the last falling crossing of the filtered look-back, and
// silence of the unfiltered one.

#include "source/control/oscilloscope/Stabilizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

using qm::control::oscilloscope::Stabilizer;

namespace
{
std::vector<double> generate (std::size_t n, std::function<double (std::size_t)> const& f)
{
    std::vector<double> samples (n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = f (i);
    return samples;
}

// Joins two runs of samples end to end; it does not add them value by value. The left side is
// taken by value, so a chain such as look-back + quiet + one loud sample leaves the shared
// look-back unchanged.
std::vector<double> operator+ (std::vector<double> a, std::vector<double> const& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// A 50 Hz sine of 0.5 over the 30-point look-back of a 192 kHz scope (30 x 623 samples).
std::vector<double> const lookback192k =
    generate (18690, [] (std::size_t i)
              { return 0.5 * std::sin (2.0 * std::numbers::pi * 50.0 * double (i) / 192000.0); });
// Half the 0.0001 silence threshold the tests pass in, so these samples count as quiet; the loud
// 2e-4 used below is twice that threshold.
std::vector<double> quiet (std::size_t n) { return std::vector<double> (n, 5e-5); }

struct SearchCase
{
    const char* name;
    double rate;
    double silenceSeconds;
    double laterRate; // 0: no rate change before the search
    std::vector<double> samples;
    bool silent;
    // False where only the silence flag matters; result is then ignored, whatever it holds.
    bool checkResult;
    // Index of the crossing counted from the reset; nullopt means that no falling crossing was
    // found.
    std::optional<std::size_t> result;
};

class StabilizerSearch : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P (StabilizerSearch, FindsTheLastFallingCrossingAndSilence)
{
    auto const& c = GetParam();
    Stabilizer s (c.rate, 20.0, c.silenceSeconds, 0.0001);
    // The retune comes after construction and before any sample, so a case can tell whether the
    // silence window follows the construction rate or the new one.
    if (c.laterRate > 0.0)
        s.setSampleRate (c.laterRate);
    s.reset();
    for (auto const x : c.samples)
        s.feed (x);
    EXPECT_EQ (s.silenceDetected(), c.silent);
    if (c.checkResult)
    {
        EXPECT_EQ (s.getResult(), c.result);
    }
}

// The 192 kHz cases probe the edge of the window: 0.001 s is 192 samples and the sine ends near
// -0.37, so 191 quiet samples after it are one too few. At 1000 Hz the window is a single sample,
// and the last one alone decides. A time of 0.000001 s is 0.192 of a sample and counts as none, so
// even samples of 1.0 leave silence reported.
INSTANTIATE_TEST_SUITE_P (
    Cases, StabilizerSearch,
    ::testing::Values (
        SearchCase{"FreshReportsSilence", 192000, 0.001, 0, {}, true, true, std::nullopt},
        SearchCase{"ZerosNeverFall", 1000, 0.001, 0, std::vector<double> (600, 0.0), true, true,
                   std::nullopt},
        SearchCase{"NegativeThroughout", 1000, 0.001, 0,
                   generate (600, [] (std::size_t i) { return -1e-3 * double (i + 1); }), false,
                   true, std::nullopt},
        // Falling edges at 70, 320 and 570: the filtered signal falls through zero one sample
        // later each time; the last one counts.
        SearchCase{"LastOfSeveralFallingCrossings", 1000, 0.001, 0,
                   generate (600, [] (std::size_t i) { return i % 250 < 70 ? 0.5 : -0.5; }), false,
                   true, 571},
        SearchCase{"SineIsNotSilent", 192000, 0.001, 0, lookback192k, false, false, {}},
        SearchCase{"QuietLastMillisecondIsSilence",
                   192000,
                   0.001,
                   0,
                   lookback192k + quiet (192),
                   true,
                   false,
                   {}},
        SearchCase{
            "OneSampleShortIsNot", 192000, 0.001, 0, lookback192k + quiet (191), false, false, {}},
        SearchCase{"OneLoudSampleClearsIt",
                   192000,
                   0.001,
                   0,
                   lookback192k + quiet (192) + std::vector<double> (1, 2e-4),
                   false,
                   false,
                   {}},
        // Retuned to 176.4 kHz the window stays 192 samples, not 176.
        SearchCase{"WindowKeepsItsSamplesAcrossARateChange",
                   192000,
                   0.001,
                   176400,
                   lookback192k + quiet (176),
                   false,
                   false,
                   {}},
        SearchCase{"WindowAfterARateChangeEndsAt192",
                   192000,
                   0.001,
                   176400,
                   lookback192k + quiet (192),
                   true,
                   false,
                   {}},
        SearchCase{"ShorterThanASampleIsAlwaysSilent",
                   192000,
                   0.000001,
                   0,
                   std::vector<double> (3, 1.0),
                   true,
                   false,
                   {}}),
    [] (auto const& info) { return std::string (info.param.name); });

struct TuningCase
{
    double rate;
    // The silence time in whole samples, rounded down: 0.001 s at 176400 Hz is 176.4, hence 176.
    std::size_t quietSamples;
    // Equals 1 - pi * 20 / rate; at 192000 Hz that is 1 - 0.00032724923.
    double dcCoefficient;
    // Equals tan (pi * 20 / rate), at 192000 Hz about 0.00032724925, slightly above the plain
    // angle used for the DC blocker.
    double lowPassGain;
};

class StabilizerTuning : public ::testing::TestWithParam<TuningCase>
{
};

TEST_P (StabilizerTuning, AtTheOversampledRates)
{
    auto const& c = GetParam();
    Stabilizer const built (c.rate, 20.0, 0.001, 0.0001);
    EXPECT_EQ (built.getRequiredQuietSamples(), c.quietSamples);
    EXPECT_DOUBLE_EQ (built.getDcBlocker().getCoefficient(), c.dcCoefficient);
    EXPECT_DOUBLE_EQ (built.getLowPass().getTanGain(), c.lowPassGain);
    // The damping is 1 / sqrt (2) at both rates; only the gain depends on the rate.
    EXPECT_DOUBLE_EQ (built.getLowPass().getDamping(), 0.7071067811865475);

    // Starts from the other of the two rates, so the retune has to recompute both filters to
    // match. The quiet sample count is left out here because it stays as constructed.
    Stabilizer retuned (c.rate == 192000 ? 176400 : 192000, 20.0, 0.001, 0.0001);
    retuned.setSampleRate (c.rate);
    EXPECT_DOUBLE_EQ (retuned.getDcBlocker().getCoefficient(), c.dcCoefficient);
    EXPECT_DOUBLE_EQ (retuned.getLowPass().getTanGain(), c.lowPassGain);
}

INSTANTIATE_TEST_SUITE_P (
    Rates, StabilizerTuning,
    ::testing::Values (TuningCase{176400, 176, 0.9996438103567359, 0.00035618965832753574},
                       TuningCase{192000, 192, 0.9996727507652511, 0.000327249246430869}));

TEST (Stabilizer, ResetStartsAFreshSearchAndKeepsTheSilenceFlagUntilTheNextSample)
{
    // At 1000 Hz the 0.001 s window is one sample, so the silence flag follows the latest sample.
    Stabilizer s (1000, 20.0, 0.001, 0.0001);
    for (std::size_t i = 0; i < 600; ++i)
        s.feed (i % 250 < 70 ? 0.5 : -0.5);
    ASSERT_EQ (s.getResult(), 571u);
    ASSERT_FALSE (s.silenceDetected());
    s.reset();
    // The result is cleared at once, but the flag still describes the last sample before the
    // reset, -0.5, until another one is fed.
    EXPECT_EQ (s.getResult(), std::nullopt);
    EXPECT_FALSE (s.silenceDetected());
    // The same look-back after a reset gives the same answer: the filters start from zero.
    for (std::size_t i = 0; i < 600; ++i)
        s.feed (i % 250 < 70 ? 0.5 : -0.5);
    EXPECT_EQ (s.getResult(), 571u);
    // The second run also ended on -0.5, so the flag is false here and only the 0.0 fed next can
    // raise it.
    s.reset();
    s.feed (0.0);
    EXPECT_TRUE (s.silenceDetected()) << "one quiet sample is a millisecond at 1000 Hz";
}
} // namespace
