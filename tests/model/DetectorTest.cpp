/*
 * Feeds known signals to a detector and checks the ratio of level to threshold and the gain, its
 * reciprocal, that come out. A rig cuts the signal into blocks of at most 64 samples and joins the
 * results, so hold, smoothing and release have to carry over block borders. Commands are performed
 * directly between runs, and later runs on the same rig continue from the state that earlier ones
 * left. The last test checks what a limiter needs from all this: gain that is already low enough
 * when the delayed peak arrives.
 */
#include "source/dsp/Detector.h"

#include "source/dsp/MultiChannelBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace
{
using qm::dsp::Detector;
using qm::dsp::MultiChannelBuffer;

constexpr std::size_t MaxBlock = 64;

// A stereo detector with threshold 0.5; run() feeds the samples block by block and collects the
// gain reduction and both output channels.
struct DetectorRig
{
    explicit DetectorRig (std::size_t attack = 9, std::size_t minAttack = 3,
                          std::size_t maxAttack = 9, std::size_t hold = 0)
        : detector (gainReduction, attack, {minAttack, maxAttack}, hold, 2, MaxBlock)
    {
        detector.perform (qm::dsp::SetThreshold<double>{0.5});
    }

    // The length of left sets the number of samples, so right must be at least as long. Results
    // are appended, so indices in reduction and gains count from the first run of the rig.
    void run (std::vector<double> const& left, std::vector<double> const& right)
    {
        for (std::size_t start = 0; start < left.size(); start += MaxBlock)
        {
            // The last block may be shorter: 200 samples run as 64, 64, 64 and 8.
            auto const n = std::min (MaxBlock, left.size() - start);
            std::copy_n (left.begin() + static_cast<std::ptrdiff_t> (start), n,
                         input.channel (0).begin());
            std::copy_n (right.begin() + static_cast<std::ptrdiff_t> (start), n,
                         input.channel (1).begin());
            detector.process ({n, &input, &output, nullptr});
            reduction.insert (reduction.end(), gainReduction.begin(),
                              gainReduction.begin() + static_cast<std::ptrdiff_t> (n));
            for (std::size_t c = 0; c < 2; ++c)
                gains[c].insert (gains[c].end(), output.channel (c).begin(),
                                 output.channel (c).begin() + static_cast<std::ptrdiff_t> (n));
        }
    }

    void run (std::vector<double> const& mono) { run (mono, mono); }

    // Must stay declared before detector: members are initialised in declaration order, and the
    // detector is constructed with this buffer and writes its ratios into it during process.
    std::vector<double> gainReduction = std::vector<double> (MaxBlock, 0.0);
    Detector detector;
    MultiChannelBuffer<double> input{2, MaxBlock};
    MultiChannelBuffer<double> output{2, MaxBlock};
    std::vector<double> reduction;
    std::vector<double> gains[2];
};

TEST (Detector, SignalAtOrBelowThresholdGivesUnityOnceStagesHaveFilled)
{
    DetectorRig rig;
    std::vector<double> left (200), right (200);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // Alternates exactly at the threshold with both signs, so that equality is shown to give a
        // ratio of 1 and no reduction.
        left[i] = i % 2 ? 0.5 : -0.5;
        right[i] = 0.3 * std::sin (0.1 * static_cast<double> (i));
    }
    rig.run (left, right);
    // Attack 9 gives three stages of length 3, which together span 3 + 2 + 2 = 7 samples; by index
    // 7 the start-up contents have left them.
    for (std::size_t i = 7; i < left.size(); ++i)
    {
        ASSERT_DOUBLE_EQ (rig.reduction[i], 1.0) << i;
        ASSERT_DOUBLE_EQ (rig.gains[0][i], 1.0) << i;
        ASSERT_DOUBLE_EQ (rig.gains[1][i], 1.0) << i;
    }
}

TEST (Detector, LouderChannelDecidesAndEveryOutputCarriesTheSameGain)
{
    DetectorRig rig;
    rig.run (std::vector<double> (200, 1.0), std::vector<double> (200, 0.0));
    for (std::size_t i = 7; i < 200; ++i)
    {
        // The left channel gives 1.0 / 0.5 = 2 and hence a gain of 0.5, which the silent right
        // channel must carry as well.
        ASSERT_NEAR (rig.reduction[i], 2.0, 1e-12) << i;
        ASSERT_NEAR (rig.gains[0][i], 0.5, 1e-12) << i;
        ASSERT_EQ (rig.gains[1][i], rig.gains[0][i]) << i;
    }
}

// Attack 9, hold 0, release 100: a single sample at twice the threshold is held for itself and 9
// more, the smoothed ratio reaches 2 at the 7th held sample and keeps it to the end of the hold,
// and the release then covers 99 % of the way in 100 samples.
TEST (Detector, SinglePeakIsHeldSmoothedAndReleased)
{
    DetectorRig rig;
    rig.detector.perform (qm::dsp::SetReleaseSamples{100});
    constexpr std::size_t peak = 100;
    std::vector<double> samples (600, 0.1);
    // The peak is negative, so it is found only if the magnitude is measured.
    samples[peak] = -1.0;
    rig.run (samples);

    ASSERT_NEAR (rig.reduction[peak - 1], 1.0, 1e-15);
    for (std::size_t i = peak; i < peak + 6; ++i)
        EXPECT_LT (rig.reduction[i], 2.0 - 1e-6) << i;
    // Indices peak + 6 to peak + 9 are the 7th to 10th held samples. The hold covers the peak and
    // 9 more, so peak + 10 is the first one released.
    for (std::size_t i = peak + 6; i < peak + 10; ++i)
        EXPECT_NEAR (rig.reduction[i], 2.0, 1e-12) << i;
    EXPECT_LT (rig.reduction[peak + 10], 2.0 - 1e-6);

    // Once the whole smoothing window lies in the release, the distance to 1 decays by
    // 0.01^(1/100) per sample.
    auto const start = peak + 20;
    // Two points 100 samples apart are compared, so the decay factor is applied 100 times and
    // leaves 1 % of the distance.
    auto const ratio = (rig.reduction[start + 100] - 1.0) / (rig.reduction[start] - 1.0);
    EXPECT_NEAR (ratio, 0.01, 1e-9);
    EXPECT_NEAR (rig.gains[0][peak + 8], 0.5, 1e-12);
}

TEST (Detector, AttackIsClampedToItsRangeAndSetsInputDelayHoldAndStages)
{
    struct Case
    {
        std::size_t requested, attack, stageLength;
    };
    // Requests outside 3 to 9 are clamped. The expected stage length is a third of the attack
    // rounded down: 5 gives 1, 7 gives 2, 9 gives 3.
    for (auto const c : {Case{0, 3, 1}, Case{2, 3, 1}, Case{3, 3, 1}, Case{5, 5, 1}, Case{7, 7, 2},
                         Case{9, 9, 3}, Case{500, 9, 3}})
    {
        DetectorRig rig (3, 3, 9, 4);
        rig.detector.perform (qm::dsp::SetAttackSamples{c.requested});
        EXPECT_EQ (rig.detector.attackSamples(), c.attack) << c.requested;
        // Delay and attack always add up to the maximum of 9, so the look-ahead stays the same
        // whatever attack is chosen: attack 5 is paired with a delay of 4.
        EXPECT_EQ (rig.detector.inputDelaySamples(), 9 - c.attack) << c.requested;
        EXPECT_EQ (rig.detector.holdLengthSamples(), static_cast<int> (4 + c.attack));
        for (std::size_t s = 0; s < 3; ++s)
            EXPECT_EQ (rig.detector.getSmoothing().stage (s).getLength(), c.stageLength);
    }
}

TEST (Detector, ReleaseCoefficientCoversNinetyNinePercentInTheReleaseTime)
{
    DetectorRig rig;
    for (std::size_t samples : {0u, 1u, 100u, 44100u})
    {
        rig.detector.perform (qm::dsp::SetReleaseSamples{samples});
        auto const r = rig.detector.getReleaseCoefficient();
        // A release of 0 counts as one sample, which makes the coefficient itself 0.01.
        auto const steps = std::max<std::size_t> (samples, 1);
        EXPECT_NEAR (std::pow (r, static_cast<double> (steps)), 0.01, 1e-12) << samples;
    }
}

TEST (Detector, RaisingTheHoldLengthensTheHeldPeak)
{
    DetectorRig rig;
    rig.run (std::vector<double> (50, 0.1));
    rig.run ({2.0, 0.1, 0.1, 0.1, 0.1}); // ratio 4, held for 5 more samples from here
    // The hold length is 0 + 9 and four quiet samples have followed the peak, which leaves 9 - 4 =
    // 5.
    EXPECT_EQ (rig.detector.holdCounterSamples(), 5);
    rig.detector.perform (qm::dsp::SetHoldSamples{100});
    // A longer hold also extends the hold in progress, by the difference: 5 + 100 = 105.
    EXPECT_EQ (rig.detector.holdCounterSamples(), 105);
    EXPECT_EQ (rig.detector.holdLengthSamples(), 109);

    auto const from = rig.reduction.size();
    rig.run (std::vector<double> (120, 0.1));
    // With 105 held samples left, index from + 104 is the last at the full ratio of 2.0 / 0.5 = 4.
    EXPECT_NEAR (rig.reduction[from + 104], 4.0, 1e-12);
    EXPECT_LT (rig.reduction[from + 105], 4.0 - 1e-6);
}

// A settled ratio stays exactly where it is while the attack (and with it the stage length and
// the input delay) changes.
TEST (Detector, AttackChangesKeepASettledRatio)
{
    DetectorRig rig;
    rig.run (std::vector<double> (100, 1.0));
    // The rig starts at attack 9, so every step is a real change, both up and down. The flipped
    // sign of the samples must not matter either.
    for (std::size_t attack : {6u, 3u, 9u, 4u, 8u})
    {
        rig.detector.perform (qm::dsp::SetAttackSamples{attack});
        auto const from = rig.reduction.size();
        rig.run (std::vector<double> (50, -1.0));
        for (std::size_t i = from; i < rig.reduction.size(); ++i)
            ASSERT_NEAR (rig.reduction[i], 2.0, 1e-12) << attack << " " << i - from;
    }
}

// The look-ahead promise: with the audio delayed by the maximum attack, every sample meets a
// gain that brings it to the threshold or below, whatever the attack, hold and release.
TEST (Detector, GainCurveReducesEveryPeakBeforeItArrives)
{
    std::mt19937 rng (2024);
    std::uniform_real_distribution<double> noise (-2.0, 2.0);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    struct Case
    {
        std::size_t attack, hold, release;
    };
    // The cases include attacks below and at the maximum of 24, and holds and releases both short
    // and long.
    for (auto const c : {Case{3, 0, 1}, Case{10, 5, 50}, Case{17, 0, 200}, Case{24, 24, 3}})
    {
        DetectorRig rig (c.attack, 3, 24, c.hold);
        rig.detector.perform (qm::dsp::SetReleaseSamples{c.release});
        std::vector<double> left (3000), right (3000);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            // About one left sample in a hundred may reach 8.0, which needs a ratio of up to 16,
            // far above its neighbours.
            auto const burst = unit (rng) < 0.01 ? 4.0 : 1.0;
            left[i] = noise (rng) * burst;
            right[i] = noise (rng) * 0.5;
        }
        rig.run (left, right);
        // Starts at 24 because j - 24 is unsigned and would wrap below that; output j belongs to
        // the input 24 samples earlier.
        for (std::size_t j = 24; j < left.size(); ++j)
        {
            auto const loudest = std::max (std::abs (left[j - 24]), std::abs (right[j - 24]));
            // The margin of 1e-12 allows for rounding only. One gain channel is enough, as both
            // carry the same gain.
            ASSERT_LE (loudest * rig.gains[0][j], 0.5 * (1.0 + 1e-12)) << c.attack << " " << j;
        }
    }
}
} // namespace
