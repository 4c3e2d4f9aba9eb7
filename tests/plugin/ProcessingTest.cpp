/*
 * Runs the plug-in through TestHost and checks its audio processing: reported latency, both kinds
 * of bypass, the output ceiling, recall after a restart, 32-bit against 64-bit rendering, bus
 * layouts, display feeds and heap use. A typical test starts the host at a rate and block size,
 * sets state and parameters, sends a sine, noise or an impulse through run() or process() and
 * compares the returned samples. Starting comes before the blocks and before the latency is read,
 * because the latency changes with the rate.
 */
#include "AllocationCounter.h"
#include "src/Action.h"
#include "tests/plugin/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

using qm::test::ParamChanges;
using qm::test::TestHost;

namespace
{
// SEED selects another random stream; without it a fixed number keeps failures repeatable. The
// text is read as decimal with no error check: "12" gives 12, and text that does not begin with a
// number gives 0.
std::uint32_t seed()
{
    char const* text = std::getenv ("SEED");
    return text ? static_cast<std::uint32_t> (std::strtoul (text, nullptr, 10)) : 5489u;
}

/** Float-representable noise in -amplitude..amplitude. */
std::vector<double> noise (std::size_t n, double amplitude, std::uint32_t salt)
{
    // The salt separates channels and tests: salts 1 and 2 give different left and right signals
    // under one SEED. The unsigned sum wraps around rather than overflowing.
    std::mt19937 random (seed() + salt);
    // Values are drawn as float and stored as double, so the 32-bit test can narrow its input
    // without rounding it.
    std::uniform_real_distribution<float> dist (static_cast<float> (-amplitude),
                                                static_cast<float> (amplitude));
    std::vector<double> v (n);
    for (auto& x : v)
        x = dist (random);
    return v;
}

// Each sample is computed from its index, not from the one before it, so no phase error builds up
// over a long signal.
std::vector<double> sine (std::size_t n, double amplitude, double hz, double rate)
{
    std::vector<double> v (n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = amplitude * std::sin (2.0 * 3.141592653589793 * hz * double (i) / rate);
    return v;
}

// Largest magnitude from index `from` to the end, in dB relative to 1.0: a peak of 0.5 gives about
// -6.02. An empty or silent range gives minus infinity, which fails the tolerance checks instead
// of passing by accident.
double peakDecibels (std::vector<double> const& v, std::size_t from)
{
    double peak = 0.0;
    for (std::size_t i = from; i < v.size(); ++i)
        peak = std::max (peak, std::abs (v[i]));
    return 20.0 * std::log10 (peak);
}

// Valid for the rate of the latest start(). The cast lets the value serve as a sample index.
std::size_t latencyOf (TestHost& host)
{
    return static_cast<std::size_t> (host->getLatencySamples());
}
} // namespace

// The parameter is the host's sample rate in Hz.
class LatencyAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (LatencyAtRate, ReportedLatencyEqualsTheMeasuredImpulseDelay)
{
    TestHost host;
    host.start (GetParam(), 512);
    auto const latency = latencyOf (host);
    EXPECT_GT (latency, 0u);

    // The signal has to outlast the latency, or the output would end before the delayed impulse
    // appears.
    std::vector<double> impulse (latency + 4096, 0.0);
    impulse[0] = 0.5; // below the -1 dB threshold: nothing is limited
    auto const [left, right] = host.run (impulse, impulse, 512);
    // Position of the largest magnitude of either sign; on a tie the first one wins. An inverted
    // peak would be found as well, so its sign needs the separate check further down.
    auto const peakAt = [] (std::vector<double> const& v)
    {
        return static_cast<std::size_t> (
            std::distance (v.begin(), std::max_element (v.begin(), v.end(),
                                                        [] (double a, double b)
                                                        { return std::abs (a) < std::abs (b); })));
    };
    EXPECT_EQ (peakAt (left), latency);
    EXPECT_EQ (peakAt (right), latency);
    // The alias filter band-limits the impulse, so its peak is lower, but not inverted.
    EXPECT_GT (left[latency], 0.25);
}

TEST_P (LatencyAtRate, OwnBypassDelaysTheInputByExactlyTheLatency)
{
    TestHost host;
    host.start (GetParam(), 256);
    auto const latency = latencyOf (host);
    host->getState().bypassed = true;
    // The 3000 samples beyond the latency are the part that gets compared with the input.
    // Different salts per channel make swapped channels fail.
    auto const left = noise (latency + 3000, 0.9, 1);
    auto const right = noise (latency + 3000, 0.9, 2);
    auto const [outL, outR] = host.run (left, right, 256);
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        // With a latency of 100, outputs 0 to 99 must be 0.0 and output 100 must equal input 0.
        // The comparison is exact, so even a slight gain change in the bypass path would show.
        ASSERT_EQ (outL[i], i < latency ? 0.0 : left[i - latency]) << i;
        ASSERT_EQ (outR[i], i < latency ? 0.0 : right[i - latency]) << i;
    }
    // Nothing reaches the displays while bypassed.
    EXPECT_EQ (host->getInputScopeFeed().getPending(), 0u);
    EXPECT_EQ (host->getGainReductionFeed().getPending(), 0u);

    // Off for a while, then on again: the delay starts empty, no audio of the earlier bypass.
    host->getState().bypassed = false;
    // The output is dropped; this pass only puts normal processing between the two bypasses.
    host.run (left, right, 256);
    host->getState().bypassed = true;
    auto const [againL, againR] = host.run (left, right, 256);
    for (std::size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ (againL[i], i < latency ? 0.0 : left[i - latency]) << i;
}

TEST_P (LatencyAtRate, HostBypassDelaysTheInputByExactlyTheLatency)
{
    TestHost host;
    host.start (GetParam(), 256);
    auto const latency = latencyOf (host);
    auto const left = noise (latency + 3000, 0.9, 3);
    auto const right = noise (latency + 3000, 0.9, 4);
    std::vector<double> outL, outR;
    // run() passes no parameter changes, so the blocks are cut by hand here. The last one is
    // shorter unless the length is a multiple of 256.
    for (std::size_t start = 0; start < left.size(); start += 256)
    {
        auto const end = std::min (left.size(), start + 256);
        std::vector<double> l (left.begin() + long (start), left.begin() + long (end));
        std::vector<double> r (right.begin() + long (start), right.begin() + long (end));
        // The bypass value is sent with each block. The object must outlive process(), which gets
        // just the pointer; release() then gives up the test's reference.
        auto* changes = new ParamChanges;
        changes->add (iplug::kBypassParamId, 1.0);
        host.process (l, r, changes);
        changes->release();
        outL.insert (outL.end(), l.begin(), l.end());
        outR.insert (outR.end(), r.begin(), r.end());
    }
    for (std::size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_EQ (outL[i], i < latency ? 0.0 : left[i - latency]) << i;
        ASSERT_EQ (outR[i], i < latency ? 0.0 : right[i - latency]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (HostRates, LatencyAtRate, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (Processing, OutputCeilingFollowsTheGainMode)
{
    struct Case
    {
        qm::state::GainMode mode;
        double threshold, compensate, normalize, ceiling;
    };
    // In Compensate mode the ceiling is threshold plus compensate: -6 + 3 = -3 and -10 + 0 = -10,
    // whatever normalize holds. In Normalize mode it is the normalize value alone, so thresholds
    // of -12 and -3 both end at -2.
    Case const cases[] = {
        {qm::state::GainMode::Compensate, -6.0, 3.0, -1.0, -3.0},
        {qm::state::GainMode::Compensate, -10.0, 0.0, -4.0, -10.0},
        {qm::state::GainMode::Normalize, -12.0, 5.0, -2.0, -2.0},
        {qm::state::GainMode::Normalize, -3.0, 5.0, -2.0, -2.0},
    };
    constexpr double rate = 48000.0;
    auto const input = sine (std::size_t (rate), 2.0, 997.0, rate); // +6 dBFS
    for (auto const& c : cases)
    {
        TestHost host;
        host.start (rate, 512);
        host->getState().gainMode = c.mode;
        host.setParam (qm::Lumenfold::ParamThreshold, c.threshold);
        host.setParam (qm::Lumenfold::ParamCompensate, c.compensate);
        host.setParam (qm::Lumenfold::ParamNormalize, c.normalize);
        // The mode stored in the state is passed on by this separate call, once the three
        // parameters hold the values of the case.
        qm::action::GainMode::updateProcessor (*host, c.mode);
        auto const [left, right] = host.run (input, input, 512);
        // Skip the output gain's glide (about 73 ms) before measuring.
        EXPECT_NEAR (peakDecibels (left, std::size_t (0.2 * rate)), c.ceiling, 0.1)
            << "threshold " << c.threshold;
        EXPECT_NEAR (peakDecibels (right, std::size_t (0.2 * rate)), c.ceiling, 0.1);
    }
}

TEST (Processing, ResetRecallsEveryParameterIntoTheRebuiltModel)
{
    TestHost host;
    host.start (48000.0, 512);
    // This test does not call updateProcessor(), and it sets nothing after the second start(). The
    // level measured at the end therefore depends on what the restart recalls.
    host->getState().gainMode = qm::state::GainMode::Normalize;
    host.setParam (qm::Lumenfold::ParamThreshold, -9.0);
    host.setParam (qm::Lumenfold::ParamNormalize, -4.0);
    auto const latencyAt48k = latencyOf (host);

    host.start (96000.0, 256); // a new rate: new model, new latency, values recalled
    EXPECT_NE (latencyOf (host), latencyAt48k);
    EXPECT_EQ (latencyOf (host), host->getLatencyForLimiter (0));
    auto const input = sine (96000, 2.0, 997.0, 96000.0);
    auto const [left, right] = host.run (input, input, 256);
    // Sample 20000 at 96 kHz is about 208 ms in, past the output gain's glide. In Normalize mode
    // the ceiling is -4, not the -9 of the threshold.
    EXPECT_NEAR (peakDecibels (left, 20000), -4.0, 0.1);
}

TEST (Processing, SinglePrecisionHostAgreesWithDoublePrecision)
{
    constexpr std::size_t n = 20000;
    // An amplitude of 1.5 exceeds full scale, so the comparison covers limited samples too.
    auto const left = noise (n, 1.5, 5);
    auto const right = noise (n, 1.5, 6);
    TestHost wide, narrow;
    wide.start (44100.0, 500);
    narrow.start (44100.0, 500, true);
    auto const [wideL, wideR] = wide.run (left, right, 500);
    for (std::size_t start = 0; start < n; start += 500)
    {
        // 20000 is a multiple of 500, so all 40 blocks are whole and the end iterators stay in
        // range.
        std::vector<float> l (left.begin() + long (start), left.begin() + long (start + 500));
        std::vector<float> r (right.begin() + long (start), right.begin() + long (start + 500));
        narrow.process32 (l, r);
        for (std::size_t i = 0; i < 500; ++i)
        {
            // Neighbouring floats just above 1.0 are about 1.2e-7 apart, so the tolerance allows
            // for little more than the narrowing of the result.
            ASSERT_NEAR (l[i], wideL[start + i], 2e-7) << start + i;
            ASSERT_NEAR (r[i], wideR[start + i], 2e-7) << start + i;
        }
    }
}

TEST (Processing, NonStereoConnectionsGiveSilence)
{
    TestHost host;
    host.start (48000.0, 128);
    std::vector<double> left (128, 0.5), right (128, 0.5);
    // One input channel against two outputs. TestHost prefills the output with -7.0, so the zeros
    // have to be written by the plug-in; leaving the buffers alone would fail.
    host.process (left, right, nullptr, 1, 2);
    EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (double x) { return x == 0.0; }));
    EXPECT_TRUE (std::all_of (right.begin(), right.end(), [] (double x) { return x == 0.0; }));
    EXPECT_EQ (host->getOutputScopeFeed().getPending(), 0u);
}

TEST (Processing, MonoArrangementIsRefused)
{
    TestHost host;
    Steinberg::Vst::SpeakerArrangement mono = Steinberg::Vst::SpeakerArr::kMono;
    EXPECT_EQ (host->setBusArrangements (&mono, 1, &mono, 1), Steinberg::kResultFalse);
    Steinberg::Vst::SpeakerArrangement stereo = Steinberg::Vst::SpeakerArr::kStereo;
    // A stereo output does not make a mono input acceptable.
    EXPECT_EQ (host->setBusArrangements (&mono, 1, &stereo, 1), Steinberg::kResultFalse);
}

TEST (Processing, EveryOversampledFrameIsOfferedToTheDisplays)
{
    TestHost host;
    host.start (48000.0, 256); // factor 4
    // 200 frames at factor 4 make the 800 oversampled frames expected in each feed.
    std::vector<double> left (200, 0.1), right (200, -0.1);
    host.process (left, right);
    for (auto* feed : {&host->getInputScopeFeed(), &host->getOutputScopeFeed(),
                       &host->getInputMeterFeed(), &host->getOutputMeterFeed()})
        EXPECT_EQ (feed->getPending(), 800u);
    EXPECT_EQ (host->getGainReductionFeed().getPending(), 800u);

    // Undrained, a meter feed keeps at most its queue's room and drops the rest.
    for (int i = 0; i < 400; ++i)
    {
        std::vector<double> l (256, 0.1), r (256, 0.1);
        host.process (l, r);
    }
    // The loop offered another 400 * 256 * 4 = 409600 frames. A count below that proves that some
    // were dropped, while the lower bound proves that a good stretch was kept.
    EXPECT_GE (host->getInputMeterFeed().getPending(), 48000u);
    EXPECT_LT (host->getInputMeterFeed().getPending(), 400u * 1024u);
}

TEST (Processing, BlockProcessingAllocatesNothing)
{
    TestHost host;
    host.start (48000.0, 512);
    constexpr int n = 512;
    // Buffers and bus structures are set up by hand, since TestHost::process() works with vectors
    // of its own whose allocations could be counted too.
    std::vector<double> inL (n, 0.3), inR (n, -0.3), outL (n), outR (n);
    double* in[2] = {inL.data(), inR.data()};
    double* out[2] = {outL.data(), outR.data()};
    Steinberg::Vst::AudioBusBuffers inputBus{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers64 = in;
    Steinberg::Vst::AudioBusBuffers outputBus{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers64 = out;
    // One point per parameter, sent again with each block, so that the measured loop includes
    // automation.
    auto* changes = new ParamChanges;
    for (Steinberg::Vst::ParamID id = 0; id < qm::Lumenfold::NumParams; ++id)
        changes->add (id, 0.3);
    Steinberg::Vst::ProcessData data{};
    data.symbolicSampleSize = Steinberg::Vst::kSample64;
    data.numSamples = n;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes;

    // The first automated block registers this thread as a producer of the command queues.
    host->process (data);
    // A bypassed block up front takes any first-time work of that path out of the measurement.
    host->getState().bypassed = true;
    host->process (data);
    host->getState().bypassed = false;

    // Opened after set-up and warm-up, so that their allocations are not counted.
    qm::test::AllocationScope scope;
    for (int block = 0; block < 50; ++block)
    {
        // Blocks 5, 15, 25, 35 and 45 are bypassed, so switching into and out of bypass is
        // measured as well.
        host->getState().bypassed = block % 10 == 5;
        host->process (data);
    }
    EXPECT_EQ (scope.count(), 0u);
    changes->release();
}
