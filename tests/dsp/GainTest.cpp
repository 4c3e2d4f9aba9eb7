/*
 * Checks the gain curve in two layers: FilteredSmoother turns a target into one value per progress
 * call, and Gain multiplies audio by those values. A pushed gain is stored as a target that
 * getTarget shows immediately, update hands it to the smoother, and process advances the glide.
 * The expected curves come from a second smoother run side by side or from the first-step formula.
 * The last tests push from another thread and count allocations, since update and process run on
 * the audio thread.
 */
#include "source/dsp/FilteredSmoother.h"
#include "source/dsp/Gain.h"
#include "source/dsp/MultiChannelBuffer.h"

#include "AllocationCounter.h"
#include "TestRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

namespace
{
using namespace qm::dsp;

TEST (FilteredSmoother, RestsOnItsInitialValueUntilANewTargetArrives)
{
    FilteredSmoother<double> smoother (1.0, smootherCoefficient (48000.0));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (smoother.progress(), 1.0);
    // A target equal to the resting value must not start a glide, so isActive stays false and the
    // value does not move.
    smoother.setTarget (1.0);
    EXPECT_FALSE (smoother.isActive());
    EXPECT_EQ (smoother.progress(), 1.0);
}

struct GlideCase
{
    double sampleRate;
    int steps;
};

class FilteredSmootherGlide : public ::testing::TestWithParam<GlideCase>
{
};

TEST_P (FilteredSmootherGlide, LandsExactlyOnTheTargetAfterAbout73Ms)
{
    auto const [rate, steps] = GetParam();
    auto const k = smootherCoefficient (rate);
    FilteredSmoother<double> smoother (1.0, k);
    smoother.setTarget (2.0);

    auto const first = smoother.progress();
    EXPECT_DOUBLE_EQ (first, 1.0 + 1.0001 * k);
    double previous = first;
    // Covers steps 2 to steps - 1, where the value must still rise and stay below 2. The step
    // count is therefore exact: landing one step early or late fails the test.
    for (int i = 2; i < steps; ++i)
    {
        auto const value = smoother.progress();
        ASSERT_GT (value, previous) << "step " << i;
        ASSERT_LT (value, 2.0) << "step " << i;
        previous = value;
    }
    EXPECT_GT (previous, 1.999);
    EXPECT_EQ (smoother.progress(), 2.0); // step `steps`
    EXPECT_FALSE (smoother.isActive());
    // After landing, further calls must return the target itself, with no drift from the aim
    // beyond it.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (smoother.progress(), 2.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, FilteredSmootherGlide,
                          ::testing::Values (GlideCase{48000.0, 3514}, GlideCase{44100.0, 3228},
                                             GlideCase{192000.0, 14068}));

TEST (FilteredSmoother, FirstStepAt48kMatchesTheOnePoleFormula)
{
    FilteredSmoother<double> smoother (1.0, smootherCoefficient (48000.0));
    smoother.setTarget (2.0);
    EXPECT_NEAR (smoother.progress(), 1.0026183, 1e-7);
}

// Both smoothers run 500 steps, then one is given its current target again. Exact comparison over
// the next 500 steps exposes even a small change in the curve.
TEST (FilteredSmoother, SameTargetDuringAGlideDoesNotRestartIt)
{
    auto const k = smootherCoefficient (48000.0);
    FilteredSmoother<double> reference (0.0, k);
    FilteredSmoother<double> smoother (0.0, k);
    reference.setTarget (1.0);
    smoother.setTarget (1.0);
    for (int i = 0; i < 500; ++i)
    {
        reference.progress();
        smoother.progress();
    }
    smoother.setTarget (1.0);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ (smoother.progress(), reference.progress());
}

TEST (FilteredSmoother, NewTargetMidGlideContinuesFromTheLastValueWithoutAJump)
{
    FilteredSmoother<double> smoother (0.0, smootherCoefficient (48000.0));
    smoother.setTarget (1.0);
    double last = 0.0;
    for (int i = 0; i < 300; ++i)
        last = smoother.progress();
    // After 300 steps the value is about 0.54. One step towards -1 then moves it by roughly 0.004,
    // so the 0.01 tolerance admits a normal step but not a jump.
    smoother.setTarget (-1.0);
    auto const next = smoother.progress();
    EXPECT_LT (next, last);
    EXPECT_NEAR (next, last, 0.01);
}

// Returns the interface type because Gain takes its smoother as an owning pointer. The rate given
// here fixes the coefficient and so the glide time.
std::unique_ptr<IParamSmoother<double>> smootherAt (double rate, double initial = 1.0)
{
    return std::make_unique<FilteredSmoother<double>> (initial, smootherCoefficient (rate));
}

TEST (Gain, LastPushBeforeABlockIsTheOnlyTargetTheSmootherSees)
{
    // The block of 4096 frames lasts about 85 ms at 48 kHz, longer than the 73 ms glide, so the
    // last sample can be compared with exactly 0.25.
    Gain<double> gain (smootherAt (48000.0), 4096, 1.0);
    gain.push (SetGain<double>{0.5});
    gain.push (SetGain<double>{0.25});
    // The pushed target is readable before update, although the smoother has not received it yet.
    EXPECT_EQ (gain.getTarget(), 0.25);
    gain.update();

    // A glide straight from 1 towards 0.25, compared with a smoother set only to 0.25.
    FilteredSmoother<double> expected (1.0, smootherCoefficient (48000.0));
    expected.setTarget (0.25);
    MultiChannelBuffer<double> buffer (1, 4096);
    // An input of ones makes each output sample equal to the gain applied to it.
    for (auto& x : buffer.channel (0))
        x = 1.0;
    gain.process ({4096, &buffer, &buffer, nullptr});
    for (std::size_t i = 0; i < 4096; ++i)
        ASSERT_EQ (buffer.channel (0)[i], expected.progress()) << i;
    EXPECT_EQ (buffer.channel (0)[4095], 0.25);
}

// perform goes straight to the smoother and leaves the stored target at 1.0. The next update sends
// that stored target again and so overrides perform, which means a performed gain lasts only until
// update. Each run covers 8192 frames, about 170 ms, so its last sample shows the settled gain.
TEST (Gain, PerformSetsTheSmootherAtOnceAndUpdateRestoresThePushedTarget)
{
    Gain<double> gain (smootherAt (48000.0), 8192, 1.0);
    MultiChannelBuffer<double> buffer (1, 8192);
    auto run = [&]
    {
        for (auto& x : buffer.channel (0))
            x = 1.0;
        gain.process ({8192, &buffer, &buffer, nullptr});
        return buffer.channel (0)[8191];
    };
    gain.perform (SetGain<double>{0.5});
    EXPECT_EQ (gain.getTarget(), 1.0);
    EXPECT_EQ (run(), 0.5);
    gain.update();
    EXPECT_EQ (run(), 1.0);
}

// 256 frames end well inside the glide from 1 to 3, so the gain differs from frame to frame. If
// the smoother advanced once per channel rather than once per frame, the two channels would show
// different curves.
TEST (Gain, EveryChannelGetsTheSameCurveAndSeparateOutputMatchesInPlace)
{
    auto rng = qm::test::seededGenerator();
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    MultiChannelBuffer<double> input (2, 256);
    for (std::size_t c = 0; c < 2; ++c)
        for (auto& x : input.channel (c))
            x = dist (rng);

    Gain<double> separate (smootherAt (48000.0), 256, 1.0);
    Gain<double> inPlace (smootherAt (48000.0), 256, 1.0);
    separate.push (SetGain<double>{3.0});
    inPlace.push (SetGain<double>{3.0});
    separate.update();
    inPlace.update();

    MultiChannelBuffer<double> output (2, 256);
    MultiChannelBuffer<double> same (2, 256);
    // The input must be copied before processing, because the in-place run overwrites its own
    // buffer.
    for (std::size_t c = 0; c < 2; ++c)
        std::copy (input.channel (c).begin(), input.channel (c).end(), same.channel (c).begin());
    separate.process ({256, &input, &output, nullptr});
    inPlace.process ({256, &same, &same, nullptr});

    for (std::size_t i = 0; i < 256; ++i)
    {
        // Dividing output by input recovers the gain with some rounding, hence the tolerance. The
        // separate and in-place results come from the same multiplications and must match exactly.
        auto const g0 = output.channel (0)[i] / input.channel (0)[i];
        auto const g1 = output.channel (1)[i] / input.channel (1)[i];
        ASSERT_NEAR (g0, g1, 1e-12) << i;
        ASSERT_EQ (output.channel (0)[i], same.channel (0)[i]);
        ASSERT_EQ (output.channel (1)[i], same.channel (1)[i]);
    }
}

TEST (Gain, ZeroFrameBlockLeavesTheSmootherWhereItWas)
{
    Gain<double> gain (smootherAt (48000.0), 16, 1.0);
    gain.push (SetGain<double>{2.0});
    gain.update();
    MultiChannelBuffer<double> buffer (1, 16);
    // An empty block must not use up a smoother step. The one-frame block after it therefore still
    // yields the first step of the glide, 1 + 1.0001 * k.
    gain.process ({0, &buffer, &buffer, nullptr});
    buffer.channel (0)[0] = 1.0;
    gain.process ({1, &buffer, &buffer, nullptr});
    EXPECT_DOUBLE_EQ (buffer.channel (0)[0], 1.0 + 1.0001 * smootherCoefficient (48000.0));
}

// One thread pushes 1 to 20000 while this one reads the target, updates and processes. The reader
// may miss values or see one twice, hence the greater-or-equal check, but must not see an older
// value after a newer one.
TEST (Gain, TargetPushedFromAnotherThreadReachesTheAudioThread)
{
    Gain<double> gain (smootherAt (48000.0), 64, 1.0);
    MultiChannelBuffer<double> buffer (1, 64);
    std::atomic<bool> done{false};
    std::thread control (
        [&]
        {
            for (int i = 1; i <= 20000; ++i)
                gain.push (SetGain<double>{static_cast<double> (i)});
            // Set after the last push, so the loop below runs while targets may still be changing.
            // The final value is read after join, when 20000 must be visible.
            done.store (true);
        });
    // Audio thread: targets only ever grow, as the control thread pushes them.
    double lastTarget = 0.0;
    while (! done.load())
    {
        auto const target = gain.getTarget();
        ASSERT_GE (target, lastTarget);
        lastTarget = target;
        gain.update();
        gain.process ({64, &buffer, &buffer, nullptr});
    }
    control.join();
    EXPECT_EQ (gain.getTarget(), 20000.0);
}

TEST (Gain, PushUpdateAndProcessDoNotAllocate)
{
    Gain<double> gain (smootherAt (44100.0), 512, 1.0);
    MultiChannelBuffer<double> buffer (2, 512);
    // Created after the gain and the buffer, so their own allocations are not counted.
    qm::test::AllocationScope scope;
    for (int block = 0; block < 100; ++block)
    {
        // Alternates between 2.0 and 0.5, and a block of 512 frames lasts about 12 ms at 44.1 kHz.
        // The smoother is thus kept gliding, and the count covers that path rather than a resting
        // gain.
        gain.push (SetGain<double>{block % 2 ? 0.5 : 2.0});
        gain.update();
        gain.perform (SetGain<double>{1.5});
        gain.process ({512, &buffer, &buffer, nullptr});
    }
    EXPECT_EQ (scope.count(), 0u);
}
} // namespace
