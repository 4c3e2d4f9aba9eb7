/*
 * Runs a whole limiter model on synthetic signals and checks its latency, ceiling, saturation,
 * command handling and display data. Settings reach the model through push(), which queues them
 * for a later block, or through perform() between blocks; audio then passes through update() and
 * process() block by block. The model fills display vectors at the oversampled rate, and the tests
 * read them after each block, before the next one replaces their contents. State carries over from
 * one run to the next on the same rig, so a test can let the model settle first and measure
 * afterwards. Many comparisons are exact, so even a change in the order of floating-point
 * operations can break them.
 */
#include "src/dsp/SorrelOne.h"

#include "AllocationCounter.h"
#include "source/dsp/Detector.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "src/Params.h"
#include "src/dsp/Saturation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <thread>
#include <vector>

namespace
{
using qm::dsp::MultiChannelBuffer;
using qm::dsp::SorrelOne;

// A stereo model with its display vectors; run() feeds a signal block by block and returns the
// host-rate output of both channels, calling onBlock after each block.
struct ModelRig
{
    // The display vectors hold one entry per oversampled frame: a block of 64 at 48 kHz, where the
    // factor is 4, needs 256.
    ModelRig (double rate, std::size_t maxBlock)
        : maxBlock (maxBlock)
        , oversampled (maxBlock * qm::params::oversampling (rate))
        , pre (oversampled)
        , post (oversampled)
        , reduction (oversampled)
        , model (rate, 2, maxBlock, pre, post, reduction)
        , input (2, maxBlock)
        , output (2, maxBlock)
    {
    }

    // Both channels must have the same length, since right is indexed by the size of left. The
    // block size must be at least 1, or the loop would not advance, and at most maxBlock, the size
    // of the input and output buffers. The model is not reset, so a second call continues from the
    // state the first one left.
    template <typename OnBlock>
    std::vector<std::vector<double>> run (std::vector<double> const& left,
                                          std::vector<double> const& right, std::size_t blockSize,
                                          OnBlock&& onBlock)
    {
        std::vector<std::vector<double>> result (2);
        for (std::size_t start = 0; start < left.size(); start += blockSize)
        {
            // The last block takes what remains: 1000 samples in blocks of 300 give 300, 300, 300
            // and 100.
            auto const n = std::min (blockSize, left.size() - start);
            for (std::size_t j = 0; j < n; ++j)
            {
                input.channel (0)[j] = left[start + j];
                input.channel (1)[j] = right[start + j];
            }
            // Commands pushed before this point have taken effect by the time update() and
            // process() have both run.
            model.update();
            model.process ({n, &input, &output, nullptr});
            // Copies n frames and no more, because after a short block the rest of the output
            // buffer does not belong to it.
            for (std::size_t c = 0; c < 2; ++c)
                result[c].insert (result[c].end(), output.channel (c).begin(),
                                  output.channel (c).begin() + static_cast<std::ptrdiff_t> (n));
            // The callback gets the count of oversampled frames, which is how many entries at the
            // front of pre, post and reduction belong to this block.
            onBlock (n * model.oversamplingFactor());
        }
        return result;
    }

    std::vector<std::vector<double>> run (std::vector<double> const& left,
                                          std::vector<double> const& right, std::size_t blockSize)
    {
        return run (left, right, blockSize, [] (std::size_t) {});
    }

    qm::dsp::Detector const& detector() const
    {
        // Casting to a reference throws std::bad_cast if the limiter holds another kind of
        // detector, so a test fails instead of reading a wrong object.
        return dynamic_cast<qm::dsp::Detector const&> (model.getLimiter().getDetector());
    }

    std::size_t maxBlock;
    // Members are initialised in the order of declaration, so this size has to come before the
    // vectors that use it, and the vectors before the model that is built on them. They are also
    // destroyed after the model.
    std::size_t oversampled;
    std::vector<SorrelOne::Frame> pre, post;
    std::vector<double> reduction;
    SorrelOne model;
    MultiChannelBuffer<double> input, output;
};

// Loud stereo material: noise with transients, peaks about 12 dB over the threshold.
std::vector<double> loudMaterial (std::size_t n, double threshold, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> noise (0.0, 1.0);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::vector<double> samples (n);
    for (std::size_t i = 0; i < n; ++i)
    {
        // About one sample in 500 is raised fourfold. The clamp then holds everything within 4
        // times the threshold, which is 12 dB above it.
        auto const transient = unit (rng) < 0.002 ? 4.0 : 1.0;
        samples[i] =
            std::clamp (noise (rng) * threshold * transient, -4.0 * threshold, 4.0 * threshold);
        // The first 4 of every 3000 samples alternate between +4 and -4 times the threshold,
        // beginning at sample 0, so the signal is loud from its very start. The random numbers are
        // drawn before this, so the clicks do not shift the noise that follows.
        if (i % 3000 < 4)
            samples[i] = (i % 2 ? -4.0 : 4.0) * threshold; // isolated full-scale clicks
    }
    return samples;
}

class SorrelOneLatency : public ::testing::TestWithParam<double>
{
};

TEST_P (SorrelOneLatency, ImpulsePeaksExactlyAtTheReportedLatency)
{
    auto const rate = GetParam();
    ModelRig rig (rate, 512);
    auto const latency = rig.model.latency();
    constexpr std::size_t at = 300;
    // Leaves 400 samples after the expected peak, so that a peak arriving late is still found and
    // reported.
    std::vector<double> impulse (at + latency + 400, 0.0);
    // Half the starting threshold of 1.0, so the impulse stays below the level at which limiting
    // is called for.
    impulse[at] = 0.5;
    auto const out = rig.run (impulse, impulse, 512);
    for (std::size_t c = 0; c < 2; ++c)
    {
        // Compares magnitudes, so a negative peak counts as well; of equal peaks the first is
        // taken.
        auto const peak =
            std::max_element (out[c].begin(), out[c].end(),
                              [] (double a, double b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (static_cast<std::size_t> (peak - out[c].begin()), at + latency)
            << rate << " Hz, latency " << latency;
        EXPECT_GT (std::abs (*peak), 0.3); // band-limited below the host's Nyquist
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, SorrelOneLatency,
                          ::testing::Values (32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                                             192000.0));

class SorrelOneBrickWall : public ::testing::TestWithParam<double>
{
};

// Once the output gain has settled, no oversampled post-limiter sample exceeds threshold times
// output gain, with or without saturation.
TEST_P (SorrelOneBrickWall, PostLimiterSignalNeverExceedsTheCeiling)
{
    auto const rate = GetParam();
    for (double amount : {0.0, 1.0})
    {
        ModelRig rig (rate, 256);
        constexpr double threshold = 0.5;
        constexpr double gain = 1.25;
        rig.model.push (qm::dsp::SetThreshold<double>{threshold});
        rig.model.push (qm::dsp::SetOutputGain<double>{gain});
        rig.model.push (qm::dsp::SaturationAmount{amount});
        // A tenth of a second of silence, 4410 samples at 44.1 kHz, lets the output gain finish
        // its glide. This run has no callback, so nothing in it counts towards the highest value.
        auto const settle = static_cast<std::size_t> (rate * 0.1);
        rig.run (std::vector<double> (settle, 0.0), std::vector<double> (settle, 0.0), 256);

        auto const n = static_cast<std::size_t> (rate * 0.5);
        double highest = 0.0;
        // Measured on the oversampled signal after the limiter, where a peak between two host
        // samples is visible too. Each channel has its own seed, so the two peak at different
        // times.
        rig.run (loudMaterial (n, threshold, 1), loudMaterial (n, threshold, 2), 256,
                 [&] (std::size_t frames)
                 {
                     for (std::size_t j = 0; j < frames; ++j)
                         highest = std::max (
                             {highest, std::abs (rig.post[j][0]), std::abs (rig.post[j][1])});
                 });
        EXPECT_LE (highest, threshold * gain) << rate << " Hz, saturation " << amount;
        // The ceiling is 0.5 x 1.25 = 0.625. Asking for more than 0.5625 as well keeps a model
        // that is merely too quiet from passing.
        EXPECT_GT (highest, threshold * gain * 0.9) << rate << " Hz, saturation " << amount;
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, SorrelOneBrickWall,
                          ::testing::Values (32000.0, 44100.0, 96000.0, 192000.0));

TEST (SorrelOne, SaturationAmountSetsTheDriveAtOnce)
{
    struct Case
    {
        double amount, drive;
    };
    ModelRig rig (48000.0, 64);
    EXPECT_EQ (rig.model.getSaturationDrive(), 0.1);
    // The drive rises linearly from 0.1 to 2.4, as 0.1 + 2.3 x amount: 0.5 gives 1.25. No block
    // runs between the push and the reading.
    for (auto const c : {Case{0.0, 0.1}, Case{0.001, 0.1023}, Case{0.5, 1.25}, Case{1.0, 2.4}})
    {
        rig.model.push (qm::dsp::SaturationAmount{c.amount});
        EXPECT_NEAR (rig.model.getSaturationDrive(), c.drive, 1e-15) << c.amount;
    }
}

// Amount 0 leaves the signal exactly as without saturation; the smallest step switches it on.
TEST (SorrelOne, SaturationIsOffAtZeroAndOnAtTheSmallestAmount)
{
    auto const signal = loudMaterial (4000, 0.5, 9);
    // Each render uses a new rig, so no state leaks between them. With send false the amount is
    // never set, which gives the reference for an explicit 0.
    auto render = [&] (double amount, bool send)
    {
        ModelRig rig (48000.0, 128);
        rig.model.perform (qm::dsp::SetThreshold<double>{0.5});
        if (send)
            rig.model.perform (qm::dsp::SaturationAmount{amount});
        return rig.run (signal, signal, 128);
    };
    auto const plain = render (0.0, false);
    EXPECT_EQ (render (0.0, true), plain);
    EXPECT_NE (render (0.001, true), plain);
}

TEST (Saturation, CurveKeepsSignLinksChannelsAndLeavesTheThresholdAlone)
{
    constexpr double t = 0.5;
    struct Case
    {
        double drive, left, right;
    };
    // The cases cover drive near its minimum, a negative louder channel, a level exactly at the
    // threshold, a louder right channel and an extreme input. At the threshold u is 0 and the
    // divisor is 0.5 / 0.5 = 1, so the signal stays as it is.
    for (auto const c : {Case{0.1023, 0.9, 0.2}, Case{2.4, -0.9, 0.45}, Case{2.4, 0.5, -0.5},
                         Case{1.0, 0.3, -3.0}, Case{2.4, 40.0, 0.0}})
    {
        MultiChannelBuffer<double> buffer (2, 1);
        buffer.channel (0)[0] = c.left;
        buffer.channel (1)[0] = c.right;
        std::vector<double> gains{1.0};
        qm::dsp::saturateLinked (buffer, gains, 1, t, c.drive);

        // The louder channel alone sets one divisor for both, which keeps the stereo balance. For
        // -0.9 and 0.45 at drive 2.4, r is 4.8 and u is 1.92; the louder level becomes about
        // 0.704, so g is about 1.278 and the right channel falls to about 0.352.
        auto const loud = std::max (std::abs (c.left), std::abs (c.right));
        auto const r = c.drive / t;
        auto const u = std::max (loud - t, 0.0) * r;
        auto const expected = t + std::tanh (u) / r; // the rational form is close to tanh
        auto const g = loud / (t + (u * u + 27.0) * u / (u * u * 9.0 + 27.0) / r);
        EXPECT_NEAR (gains[0], g, 1e-15);
        EXPECT_GE (gains[0], 1.0);
        // The tolerance grows with u because the rational form keeps rising at about u / 9 for
        // large u, where tanh stops at 1. For the input of 40, u is 189.6 and the level comes out
        // near 4.89 instead of 0.71, still within 0.03 x u = 5.69.
        EXPECT_NEAR (std::max (std::abs (buffer.channel (0)[0]), std::abs (buffer.channel (1)[0])),
                     expected, 0.03 * u + 1e-15);
        EXPECT_DOUBLE_EQ (buffer.channel (0)[0], c.left / g) << c.left;
        EXPECT_DOUBLE_EQ (buffer.channel (1)[0], c.right / g) << c.right;
        EXPECT_EQ (std::signbit (buffer.channel (0)[0]), std::signbit (c.left));
    }
}

TEST (SorrelOne, CommandsFromAnotherThreadTakeEffectAtTheNextBlockScaledByTheFactor)
{
    ModelRig rig (44100.0, 64);
    ASSERT_EQ (rig.model.oversamplingFactor(), 4u);
    auto const initialAttack = rig.detector().attackSamples();
    // Counted in oversampled samples: 353 at 4 x 44.1 kHz is about 2 ms.
    EXPECT_EQ (initialAttack, 353u);
    std::thread producer (
        [&]
        {
            rig.model.push (qm::dsp::SetAttackSamples{150});
            // Replaces the 150 pushed just before: the detector must end at 111 x 4 = 444, not at
            // 600.
            rig.model.push (qm::dsp::SetAttackSamples{111});
            rig.model.push (qm::dsp::SetReleaseSamples{111});
            rig.model.push (qm::dsp::SetHoldSamples{111});
            rig.model.push (qm::dsp::SetThreshold<double>{0.25});
        });
    // Joining first makes sure that all five pushes are complete and visible to this thread before
    // anything is read.
    producer.join();
    EXPECT_EQ (rig.model.getThreshold(), 0.25); // the model's own copy changes at once
    EXPECT_EQ (rig.detector().attackSamples(), initialAttack);
    EXPECT_EQ (rig.detector().getThreshold(), 1.0);

    rig.run (std::vector<double> (64, 0.0), std::vector<double> (64, 0.0), 64);
    EXPECT_EQ (rig.detector().attackSamples(), 444u);
    EXPECT_EQ (rig.detector().holdSamples(), 444u);
    // The coefficient is applied once per oversampled sample, so after 444 of them a level has
    // decayed to 0.01 of its start.
    EXPECT_DOUBLE_EQ (rig.detector().getReleaseCoefficient(), std::pow (0.01, 1.0 / 444.0));
    EXPECT_EQ (rig.detector().getThreshold(), 0.25);
}

// The last attack, release and hold pushed are stored outside the queue too: turning
// "Sr1:preserve" while no block runs takes effect with its last value however many turns there
// were.
TEST (SorrelOne, TimesPushedIntoAFullQueueStillTakeEffect)
{
    ModelRig rig (44100.0, 64);
    // Commands without effect take up the queue, so the pushes that follow find no room in it.
    for (int i = 0; i < 1024; ++i)
        rig.model.push (std::monostate{});
    for (std::size_t i = 1; i <= 200; ++i)
    {
        // The division is on integers, so the attack repeats its value over ten pushes and ends at
        // 90 + 20 = 110, while release ends at 400 and hold at 500.
        rig.model.push (qm::dsp::SetAttackSamples{90 + i / 10});
        rig.model.push (qm::dsp::SetReleaseSamples{200 + i});
        rig.model.push (qm::dsp::SetHoldSamples{300 + i});
    }
    rig.run (std::vector<double> (64, 0.0), std::vector<double> (64, 0.0), 64);
    // The last values, scaled by the factor 4.
    EXPECT_EQ (rig.detector().attackSamples(), 440u);
    EXPECT_EQ (rig.detector().holdSamples(), 2000u);
    EXPECT_DOUBLE_EQ (rig.detector().getReleaseCoefficient(), std::pow (0.01, 1.0 / 1600.0));
}

// The threshold and the output gain are also stored outside the queue: pushed into a full
// queue (edits while no block runs), the last ones still set the ceiling at the next block.
TEST (SorrelOne, CeilingPushedIntoAFullQueueStillTakesEffect)
{
    ModelRig rig (48000.0, 64);
    for (int i = 0; i < 1024; ++i)
        rig.model.push (std::monostate{});
    for (int i = 1; i <= 200; ++i)
    {
        // The last turn gives a threshold of 0.3 + 0.2 = 0.5 and a gain of 1.2.
        rig.model.push (qm::dsp::SetThreshold<double>{0.3 + 0.001 * i});
        rig.model.push (qm::dsp::SetOutputGain<double>{1.0 + 0.001 * i});
    }
    EXPECT_EQ (rig.model.getThreshold(), 0.5);
    EXPECT_EQ (rig.detector().getThreshold(), 1.0); // nothing performed before the next block

    auto const sine = [] (std::size_t n)
    {
        std::vector<double> v (n);
        // The amplitude of 2.0 is four times the final threshold, so the output is held at the
        // ceiling. 997 Hz does not divide 48 kHz evenly, so the samples fall on many different
        // phases and some land close to the crest.
        for (std::size_t i = 0; i < n; ++i)
            v[i] = 2.0 * std::sin (2.0 * 3.141592653589793 * 997.0 * double (i) / 48000.0);
        return v;
    };
    auto const input = sine (24000);
    auto const out = rig.run (input, input, 64);
    EXPECT_EQ (rig.detector().getThreshold(), 0.5);
    // Ceiling 0.5 x 1.2 once the output gain's glide is over.
    auto const peak = std::abs (*std::max_element (out[0].begin() + 12000, out[0].end(),
                                                   [] (double a, double b)
                                                   { return std::abs (a) < std::abs (b); }));
    EXPECT_NEAR (20.0 * std::log10 (peak), 20.0 * std::log10 (0.6), 0.1);
}

// Before the host sets up processing the plug-in builds its model for blocks of 0 frames.
TEST (SorrelOne, ModelForEmptyBlocksBuildsAndProcessesNothing)
{
    std::vector<SorrelOne::Frame> pre, post;
    std::vector<double> reduction;
    SorrelOne model (48000.0, 2, 0, pre, post, reduction);
    MultiChannelBuffer<double> input (2, 0), output (2, 0);
    model.update();
    model.process ({0, &input, &output, nullptr});
    // The factor and the latency do not depend on the block size, so they can be asked for before
    // real blocks are known.
    EXPECT_EQ (model.oversamplingFactor(), 4u);
    EXPECT_GT (model.latency(), 0u);
}

TEST (SorrelOne, OutputIsBitIdenticalForEveryBlockSize)
{
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        constexpr std::size_t maxBlock = 1024;
        auto const left = loudMaterial (20000, 0.5, 21);
        auto const right = loudMaterial (20000, 0.5, 22);
        auto render = [&] (std::size_t blockSize)
        {
            // Every rig has the same maximum block, so the size of the blocks actually passed is
            // the one thing that differs.
            ModelRig rig (rate, maxBlock);
            rig.model.perform (qm::dsp::SetThreshold<double>{0.5});
            rig.model.perform (qm::dsp::SetOutputGain<double>{1.1});
            rig.model.perform (qm::dsp::SaturationAmount{0.4});
            return rig.run (left, right, blockSize);
        };
        auto const reference = render (maxBlock);
        // 17 does not divide the 20000 samples and leaves a last block of 8; a block of 1 puts a
        // boundary after every sample, so anything computed per block rather than per sample would
        // show.
        for (std::size_t blockSize : {1u, 17u, 512u})
        {
            auto const out = render (blockSize);
            // Bit for bit: a host that splits its blocks differently exports the same audio.
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t j = 0; j < left.size(); ++j)
                    ASSERT_EQ (out[c][j], reference[c][j])
                        << rate << " Hz, block " << blockSize << ", sample " << j;
        }
    }
}

// The gain delay starts with zeros: the first look-ahead entries of the gain reduction are 0,
// then at least 1.
TEST (SorrelOne, GainReductionStartsWithTheLookAheadOfZeros)
{
    ModelRig rig (48000.0, 512);
    auto const lookahead = rig.model.lookaheadSamples();
    std::vector<double> shown;
    rig.run (std::vector<double> (512, 0.1), std::vector<double> (512, 0.1), 512,
             [&] (std::size_t frames)
             {
                 shown.insert (shown.end(), rig.reduction.begin(),
                               rig.reduction.begin() + static_cast<std::ptrdiff_t> (frames));
             });
    // One block gives 512 x 4 = 2048 entries. Without this check a look-ahead longer than that
    // would make the first loop read past the end and leave the second nothing to test.
    ASSERT_GT (shown.size(), lookahead + 10);
    for (std::size_t j = 0; j < lookahead; ++j)
        ASSERT_EQ (shown[j], 0.0) << j;
    // Entries are divisors, so 1.0 means no reduction and larger values mean more.
    for (std::size_t j = lookahead; j < shown.size(); ++j)
        ASSERT_GE (shown[j], 1.0) << j;
}

// A steady 0.8 over a threshold of 0.5: the display shows 1.6 in total, split between the
// saturation and the limiter while the saturation is on. Switched off, the saturation's gains
// of the last look-ahead still reach the display (times the limiter's own reduction), then only
// the limiter's 1.6 remains.
TEST (SorrelOne, SaturationGainsStayOnTheDisplayForTheLookAheadAfterSwitchingOff)
{
    ModelRig rig (48000.0, 64);
    rig.model.perform (qm::dsp::SetThreshold<double>{0.5});
    rig.model.perform (qm::dsp::SaturationAmount{0.5});
    auto const lookahead = rig.model.lookaheadSamples();
    std::vector<double> shown;
    auto collect = [&] (std::size_t frames)
    {
        shown.insert (shown.end(), rig.reduction.begin(),
                      rig.reduction.begin() + static_cast<std::ptrdiff_t> (frames));
    };
    rig.run (std::vector<double> (4000, 0.8), std::vector<double> (4000, 0.8), 64, collect);
    // The index of the first display entry after the switch: 4000 x 4 = 16000. The checks before
    // and after it are all counted from here.
    auto const switchedOff = shown.size();
    rig.model.perform (qm::dsp::SaturationAmount{0.0});
    rig.run (std::vector<double> (2000, 0.8), std::vector<double> (2000, 0.8), 64, collect);

    for (std::size_t j = switchedOff - 1000; j < switchedOff; ++j)
        ASSERT_NEAR (shown[j], 1.6, 1e-3) << j;
    // u = 0.3 * 2.5, y = tanh-like (u) / 2.5 + 0.5: the saturation's own divisor is 0.8 / y.
    auto const u = 0.75;
    // At amount 0.5 the drive is 1.25, and divided by the threshold that gives the 2.5 used here.
    // The result y is about 0.758, so the saturation divides by about 1.056 and the limiter by
    // 1.516, together 1.6.
    auto const y = (u * u + 27.0) * u / (u * u * 9.0 + 27.0) / 2.5 + 0.5;
    auto const delayedMost =
        *std::max_element (shown.begin() + static_cast<std::ptrdiff_t> (switchedOff),
                           shown.begin() + static_cast<std::ptrdiff_t> (switchedOff + lookahead));
    // Once the saturation is off the limiter needs the full 1.6 by itself, while older saturation
    // divisors are still leaving the delay. The product therefore rises briefly to about 1.6 x
    // 1.056 = 1.689.
    EXPECT_NEAR (delayedMost, 1.6 * 0.8 / y, 1e-3);
    for (std::size_t j = switchedOff + lookahead; j < shown.size(); ++j)
        ASSERT_NEAR (shown[j], 1.6, 1e-3) << j - switchedOff;
}

TEST (SorrelOne, MovedModelCarriesOnWhereTheSourceLeftOff)
{
    auto const signal = loudMaterial (6000, 0.5, 33);
    std::vector<double> const first (signal.begin(), signal.begin() + 3000);
    std::vector<double> const second (signal.begin() + 3000, signal.end());
    ModelRig reference (48000.0, 250);
    ModelRig source (48000.0, 250);
    for (auto* rig : {&reference, &source})
    {
        rig->model.push (qm::dsp::SetThreshold<double>{0.5});
        rig->run (first, first, 250);
        // This command is still waiting when the model is moved, so the new model must take over
        // the queue along with the audio state. Otherwise its attack would differ from the
        // reference in the second half.
        rig->model.push (qm::dsp::SetAttackSamples{100});
    }
    // The display vectors stay behind in source, as do the input and output buffers used below, so
    // source has to outlive the moved model. Being declared earlier, it is destroyed later.
    SorrelOne moved (std::move (source.model));
    EXPECT_EQ (moved.latency(), reference.model.latency());
    auto const expected = reference.run (second, second, 250);
    for (std::size_t start = 0; start < second.size(); start += 250)
    {
        for (std::size_t j = 0; j < 250; ++j)
            source.input.channel (0)[j] = source.input.channel (1)[j] = second[start + j];
        moved.update();
        moved.process ({250, &source.input, &source.output, nullptr});
        for (std::size_t j = 0; j < 250; ++j)
            ASSERT_EQ (source.output.channel (0)[j], expected[0][start + j]) << start + j;
    }
}

TEST (SorrelOne, UpdateAndProcessNeitherAllocateNorLock)
{
    ModelRig rig (44100.0, 512);
    auto const signal = loudMaterial (512, 0.5, 4);
    std::copy (signal.begin(), signal.end(), rig.input.channel (0).begin());
    std::copy (signal.begin(), signal.end(), rig.input.channel (1).begin());
    rig.model.push (qm::dsp::SetThreshold<double>{0.5}); // registers this thread as a producer
    rig.model.push (qm::dsp::SaturationAmount{0.5});
    // Counting starts after the rig, the signal and the first pushes are done, since those may
    // allocate. The pushes inside the loop are counted along with update() and process().
    qm::test::AllocationScope scope;
    for (std::size_t block = 0; block < 20; ++block)
    {
        rig.model.push (qm::dsp::SetAttackSamples{100 + block});
        rig.model.update();
        rig.model.process ({512, &rig.input, &rig.output, nullptr});
    }
    EXPECT_EQ (scope.count(), 0u);
}
} // namespace

// A mix that starts after silence comes out the same however long the silence was: an offline
// export repeats exactly whatever the transport did before it.
TEST (SorrelOne, OutputAfterAnyLongSilenceIsBitIdentical)
{
    auto const left = loudMaterial (12000, 0.5, 21);
    auto const right = loudMaterial (12000, 0.5, 22);
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        auto render = [&] (std::size_t silence)
        {
            ModelRig rig (rate, 512);
            rig.model.perform (qm::dsp::SetThreshold<double>{0.5});
            rig.model.perform (qm::dsp::SaturationAmount{0.4});
            rig.run (std::vector<double> (silence, 0.0), std::vector<double> (silence, 0.0), 512);
            return rig.run (left, right, 512);
        };
        auto const reference = render (20000);
        // The lengths differ from the reference by one sample, by one whole block of 512 and by
        // larger amounts, so a counter that kept running through the silence would stand at a
        // different place when the mix starts.
        for (std::size_t silence : {20001u, 20512u, 24000u, 40000u})
            ASSERT_EQ (render (silence), reference) << rate << " Hz, " << silence << " silent";
    }
}

namespace
{
// Cleared in place between two blocks (a host restarting processing), a model renders what a
// new one with the same settings renders, from its first block on, and allocates nothing.
TEST (SorrelOne, ClearedModelRendersLikeANewOneWithTheSameSettings)
{
    auto const left = loudMaterial (9000, 0.5, 41);
    auto const right = loudMaterial (9000, 0.5, 42);
    auto configure = [] (SorrelOne& model)
    {
        model.perform (qm::dsp::SetThreshold<double>{0.4});
        model.perform (qm::dsp::SetOutputGain<double>{1.3});
        model.perform (qm::dsp::SaturationAmount{0.3});
        model.perform (qm::dsp::SetAttackSamples{100});
        model.perform (qm::dsp::SetReleaseSamples{2400});
        model.perform (qm::dsp::SetHoldSamples{40});
    };
    for (double rate : {32000.0, 44100.0, 48000.0, 96000.0, 192000.0})
    {
        ModelRig used (rate, 512);
        configure (used.model);
        // Stops after a short block of 277 samples in the middle of loud material, so delays, sums
        // and gain are far from their starting state when the model is cleared.
        used.run (loudMaterial (7777, 0.7, 43), loudMaterial (7777, 0.7, 44), 300);
        qm::test::AllocationScope scope;
        used.model.clear();
        // The count has to be read here, because building the fresh rig below allocates while the
        // scope is still open.
        EXPECT_EQ (scope.count(), 0u) << rate;

        ModelRig fresh (rate, 512);
        configure (fresh.model);
        // The cleared model is not configured again, so this also shows that clear() keeps the
        // settings.
        ASSERT_EQ (used.run (left, right, 512), fresh.run (left, right, 512)) << rate << " Hz";
    }
}
} // namespace
