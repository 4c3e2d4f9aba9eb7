/*
 * Checks the amplifier alone, mostly with exact comparisons. Each test builds a one-channel rig,
 * sends commands straight to the amplifier with perform, and then runs samples through it. The rig
 * keeps one amplifier for its lifetime, so gain and threshold carry over from one run to the next,
 * which the tests of changed settings depend on.
 */
#include "src/dsp/Amplifier.h"

#include "source/dsp/MultiChannelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace
{
using qm::dsp::Amplifier;
using qm::dsp::MultiChannelBuffer;

// One channel of input samples with a unity side chain; returns the amplifier's output.
struct AmplifierRig
{
    explicit AmplifierRig (std::size_t maxBlock = 8)
        : input (1, maxBlock)
        , side (1, maxBlock)
        , output (1, maxBlock)
        , amplifier (1.0, 48000.0, 1, maxBlock)
    {
        auto s = side.channel (0);
        std::fill (s.begin(), s.end(), 1.0);
    }

    std::vector<double> run (std::vector<double> const& samples)
    {
        // The copy has no bounds check, so samples must not be longer than the maxBlock given to
        // the rig.
        std::copy (samples.begin(), samples.end(), input.channel (0).begin());
        amplifier.process ({samples.size(), &input, &output, &side});
        auto const out = output.channel (0);
        return {out.begin(), out.begin() + static_cast<std::ptrdiff_t> (samples.size())};
    }

    MultiChannelBuffer<double> input, side, output;
    Amplifier amplifier;
};

TEST (Amplifier, ClipsHardAtTheThresholdAndPassesNotANumber)
{
    AmplifierRig rig;
    rig.amplifier.perform (qm::dsp::SetThreshold<double>{0.5});
    auto const nan = std::numeric_limits<double>::quiet_NaN();
    // The values lie above, exactly at and below the threshold with both signs, and 1e300 stands
    // for an extreme overshoot.
    auto const out = rig.run ({0.7, -0.7, 0.5, 0.3, -0.5, 1e300, nan});
    EXPECT_EQ (out[0], 0.5);
    EXPECT_EQ (out[1], -0.5);
    EXPECT_EQ (out[2], 0.5);
    EXPECT_EQ (out[3], 0.3);
    EXPECT_EQ (out[4], -0.5);
    EXPECT_EQ (out[5], 0.5);
    EXPECT_TRUE (std::isnan (out[6]));
}

TEST (Amplifier, MultipliesByTheSideChainBeforeClipping)
{
    AmplifierRig rig;
    rig.amplifier.perform (qm::dsp::SetThreshold<double>{0.5});
    auto s = rig.side.channel (0);
    s[0] = 0.25;
    s[1] = 0.5;
    auto const out = rig.run ({1.6, -0.8});
    // 1.6 x 0.25 = 0.4 stays under the threshold of 0.5; clipping first would give 0.5 x 0.25 =
    // 0.125 instead.
    EXPECT_EQ (out[0], 0.4);
    EXPECT_EQ (out[1], -0.4);
}

// 1.0 to 2.0 at 48000 Hz: the glide of the output gain lands exactly after 3514 samples.
TEST (Amplifier, OutputGainGlidesToItsTargetAndStaysThere)
{
    AmplifierRig rig (4000);
    rig.amplifier.perform (qm::dsp::SetOutputGain<double>{2.0});
    auto const out = rig.run (std::vector<double> (4000, 0.25));
    EXPECT_GT (out[0], 0.25);
    // Index 3512 is the 3513th sample, the last one before the target; from index 3513 on the
    // output is exactly 0.25 x 2.0 = 0.5.
    for (std::size_t i = 1; i < 3513; ++i)
        ASSERT_GT (out[i], out[i - 1]) << i;
    EXPECT_LT (out[3512], 0.5);
    for (std::size_t i = 3513; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.5) << i;
}

TEST (Amplifier, ThresholdChangesAtOnceAndTimeCommandsChangeNothing)
{
    AmplifierRig rig;
    std::vector<double> const samples{0.9, -0.2, 0.6, -0.95};
    auto const before = rig.run (samples);
    rig.amplifier.perform (qm::dsp::SetAttackSamples{5});
    rig.amplifier.perform (qm::dsp::SetReleaseSamples{5});
    rig.amplifier.perform (qm::dsp::SetHoldSamples{5});
    rig.amplifier.perform (std::monostate{});
    EXPECT_EQ (rig.run (samples), before);
    rig.amplifier.perform (qm::dsp::SetThreshold<double>{0.25});
    // Only -0.2 lies within 0.25, so it alone comes through unchanged.
    EXPECT_EQ (rig.run (samples), (std::vector<double>{0.25, -0.2, 0.25, -0.25}));
}
} // namespace
