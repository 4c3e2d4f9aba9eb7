#include "tools/lumenfold-render/TruePeakMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using qm::render::TruePeakMeter;

constexpr double pi = 3.141592653589793;

// A sine with raised-cosine fades of 400 samples: an abrupt start or end would overshoot.
std::vector<double> sine (double cyclesPerSample, double phase, std::size_t frames, double gain)
{
    constexpr std::size_t fade = 400;
    std::vector<double> x (frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const std::size_t edge = std::min (i, frames - 1 - i);
        const double envelope =
            edge >= fade ? 1.0 : 0.5 - 0.5 * std::cos (pi * static_cast<double> (edge) / fade);
        x[i] = envelope * gain *
               std::sin (2.0 * pi * cyclesPerSample * static_cast<double> (i) + phase);
    }
    return x;
}

double measureTruePeak (const std::vector<double>& mono)
{
    TruePeakMeter meter (1);
    meter.pushInterleaved (mono.data(), mono.size());
    meter.finish();
    return meter.truePeak();
}

struct SineCase
{
    double cyclesPerSample;
    double phase;
    double expectedSamplePeak; // 0: not checked
};

class TruePeakOfSines : public ::testing::TestWithParam<SineCase>
{
};

// A full-scale sine's true peak is 1 wherever its samples fall; the sample peak is lower.
TEST_P (TruePeakOfSines, ReconstructsTheContinuousPeakWithinATenthOfADecibel)
{
    const auto c = GetParam();
    const auto x = sine (c.cyclesPerSample, c.phase, 4800, 1.0);
    TruePeakMeter meter (1);
    meter.pushInterleaved (x.data(), x.size());
    meter.finish();
    if (c.expectedSamplePeak > 0.0)
    {
        EXPECT_NEAR (meter.samplePeak(), c.expectedSamplePeak, 1e-9);
    }
    EXPECT_NEAR (TruePeakMeter::toDecibels (meter.truePeak()), 0.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P (QuarterAndOtherRates, TruePeakOfSines,
                          ::testing::Values (SineCase{0.25, pi / 4.0,
                                                      std::sqrt (0.5)}, // samples at +-0.707
                                             SineCase{0.125, pi / 8.0, std::cos (pi / 8.0)},
                                             SineCase{1000.0 / 48000.0, 0.3, 0.0},
                                             SineCase{19000.0 / 48000.0, 0.1, 0.0}));

TEST (TruePeakMeter, NeverReadsBelowTheSamplePeak)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<double> x (4096);
    for (auto& v : x)
        v = noise (random);
    TruePeakMeter noiseMeter (1);
    noiseMeter.pushInterleaved (x.data(), x.size());
    EXPECT_GE (noiseMeter.truePeak(), noiseMeter.samplePeak());
}

TEST (TruePeakMeter, KeepsChannelsApartAndGivesTheLargerPeak)
{
    // Left: quiet quarter-rate sine; right: a louder one. Interleaved.
    const auto left = sine (0.25, pi / 4.0, 2000, 0.25);
    const auto right = sine (0.25, pi / 4.0, 2000, 0.5);
    std::vector<double> frames;
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        frames.push_back (left[i]);
        frames.push_back (right[i]);
    }
    TruePeakMeter meter (2);
    // Odd block sizes: the history must carry over between pushes.
    for (std::size_t at = 0; at < left.size(); at += 37)
        meter.pushInterleaved (frames.data() + 2 * at,
                               std::min<std::size_t> (37, left.size() - at));
    meter.finish();
    EXPECT_NEAR (meter.samplePeak(), 0.5 * std::sqrt (0.5), 1e-9);
    EXPECT_NEAR (meter.truePeak(), 0.5, 0.006);
}

TEST (TruePeakMeter, FindsThePeakBetweenTheLastSamplesAndTheEnd)
{
    // Two full-scale samples of opposite sign overshoot between them.
    EXPECT_GT (measureTruePeak ({1.0, -1.0}), 1.0);
    EXPECT_EQ (measureTruePeak ({}), 0.0);
}

TEST (TruePeakMeter, ConvertsToDecibels)
{
    EXPECT_DOUBLE_EQ (TruePeakMeter::toDecibels (1.0), 0.0);
    EXPECT_NEAR (TruePeakMeter::toDecibels (0.5), -6.0206, 1e-4);
    EXPECT_TRUE (std::isinf (TruePeakMeter::toDecibels (0.0)));
    EXPECT_LT (TruePeakMeter::toDecibels (0.0), 0.0);
}
} // namespace
