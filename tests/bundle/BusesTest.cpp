/*
 * Checks the bus layout the plug-in reports, the arrangements it accepts, and its output when
 * process() gets fewer channels than the buses have. The first two tests need no processing and
 * work on a fresh instance. The parameterised test prepares the plug-in for stereo and then
 * narrows the channel spans passed to process(), so the connection changes while the arrangement
 * stays stereo.
 */
#include "tests/bundle/BundleFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace qm::bundletest;

TEST (BundleBuses, AreOneStereoInputAndOneStereoOutput)
{
    auto plugin = makePlugin();
    const auto inputs = plugin->buses (kAudio, kInput);
    const auto outputs = plugin->buses (kAudio, kOutput);
    ASSERT_EQ (inputs.size(), 1u);
    ASSERT_EQ (outputs.size(), 1u);
    EXPECT_EQ (inputs[0].name, "Input");
    EXPECT_EQ (outputs[0].name, "Output");
    for (const auto& bus : {inputs[0], outputs[0]})
    {
        EXPECT_EQ (bus.channelCount, 2);
        EXPECT_EQ (bus.busType, kMain);
        // The flags are masked, so further flags on a bus would not fail the test.
        EXPECT_EQ (bus.flags & BusInfo::kDefaultActive, BusInfo::kDefaultActive);
    }
    EXPECT_EQ (plugin->component()->getBusCount (kEvent, kInput), 0);
    EXPECT_EQ (plugin->component()->getBusCount (kEvent, kOutput), 0);
    EXPECT_EQ (plugin->busArrangement (kInput, 0), SpeakerArr::kStereo);
    EXPECT_EQ (plugin->busArrangement (kOutput, 0), SpeakerArr::kStereo);
}

TEST (BundleBuses, RefuseEveryArrangementButStereo)
{
    auto plugin = makePlugin();
    const std::vector<std::pair<std::vector<SpeakerArrangement>, std::vector<SpeakerArrangement>>>
        refused{{{SpeakerArr::kMono}, {SpeakerArr::kMono}},
                {{SpeakerArr::kMono}, {SpeakerArr::kStereo}},
                {{SpeakerArr::kStereo}, {SpeakerArr::kMono}},
                {{SpeakerArr::kStereo, SpeakerArr::kStereo}, {SpeakerArr::kStereo}},
                {{}, {}}};
    for (const auto& [in, out] : refused)
    {
        EXPECT_FALSE (plugin->setBusArrangements (in, out))
            << in.size() << " input and " << out.size() << " output buses";
        // A refusal must leave the old arrangement in place. One instance serves the whole loop,
        // so a change left behind by one case would show up here.
        EXPECT_EQ (plugin->busArrangement (kInput, 0), SpeakerArr::kStereo);
        EXPECT_EQ (plugin->busArrangement (kOutput, 0), SpeakerArr::kStereo);
    }
    // Earlier refusals must not stop a valid request from being accepted.
    EXPECT_TRUE (plugin->setBusArrangements ({SpeakerArr::kStereo}, {SpeakerArr::kStereo}));
}

// Channel counts handed to process(), at most 2 each, because the test's pointer arrays hold two
// channels.
struct Connection
{
    std::size_t inputs;
    std::size_t outputs;
};

class BundleNonStereoConnection : public ::testing::TestWithParam<Connection>
{
};

// A host may hand fewer channels than the buses have; the plug-in then writes silence.
TEST_P (BundleNonStereoConnection, WritesSilenceToEveryConnectedOutput)
{
    const auto [inputCount, outputCount] = GetParam();
    auto plugin = makePlugin();
    prepare (*plugin, 48000.0, 256, kSample64);

    // Loud input makes any signal that leaks through clearly different from zero.
    const auto loud = noise (256, 0.9, 5);
    std::vector<double> inL = loud.left, inR = loud.right;
    std::vector<double> outL (256, 0.7), outR (256, 0.7);
    double* in[] = {inL.data(), inR.data()};
    double* out[] = {outL.data(), outR.data()};
    // Several blocks give audio held back by an internal delay a chance to appear.
    for (int block = 0; block < 4; ++block)
    {
        // The outputs are refilled with 0.7 before each block. Without this, zeros left by the
        // previous block would hide a block that was not written.
        std::fill (outL.begin(), outL.end(), 0.7);
        std::fill (outR.begin(), outR.end(), 0.7);
        // The spans cover the first inputCount and outputCount pointers, so the case {0, 2} passes
        // an empty input span.
        ASSERT_EQ (plugin->process (std::span<double* const> (in, inputCount),
                                    std::span<double* const> (out, outputCount), 256),
                   kResultOk);
        // Just the connected outputs are checked; with one output the plug-in is not given outR.
        for (std::size_t c = 0; c < outputCount; ++c)
        {
            const auto& channel = c == 0 ? outL : outR;
            EXPECT_TRUE (
                std::all_of (channel.begin(), channel.end(), [] (double x) { return x == 0.0; }))
                << "output channel " << c << " of block " << block;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Connections, BundleNonStereoConnection,
                          ::testing::Values (Connection{1, 1}, Connection{1, 2}, Connection{2, 1},
                                             Connection{0, 2}),
                          [] (const auto& info)
                          {
                              // Builds names such as "1in2out" from the two counts.
                              return std::to_string (info.param.inputs) + "in" +
                                     std::to_string (info.param.outputs) + "out";
                          });
} // namespace
