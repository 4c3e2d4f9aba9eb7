#include "tools/vst3host/Vst3Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using qm::vst3host::Module;
using qm::vst3host::ParameterChanges;
using qm::vst3host::Plugin;

constexpr double Rate = 48000.0;
constexpr int Block = 1024;
constexpr int Parameters = 6; // ids 0..5; 65536 is the host's bypass

Module& module()
{
    static Module opened (LUMENFOLD_TEST_BUNDLE);
    return opened;
}

std::unique_ptr<Plugin> makePlugin()
{
    auto plugin = std::make_unique<Plugin> (
        module(), Plugin::findAudioClass (module(), "Lumenfold"), "bundle_thread_tests");
    if (! plugin->setBusArrangements ({SpeakerArr::kStereo}, {SpeakerArr::kStereo}))
        throw qm::vst3host::HostError ("stereo buses refused");
    plugin->setup (Rate, Block, kSample32);
    return plugin;
}

/** Stereo float blocks of seeded noise, played in a loop. */
struct Program
{
    explicit Program (unsigned seed)
        : left (16 * Block)
        , right (16 * Block)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> value (-1.4f, 1.4f);
        for (std::size_t i = 0; i < left.size(); ++i)
        {
            left[i] = value (rng);
            right[i] = value (rng);
        }
    }
    float* leftAt (std::size_t block) { return left.data() + (block % 16) * Block; }
    float* rightAt (std::size_t block) { return right.data() + (block % 16) * Block; }

    std::vector<float> left, right;
};

/** One block as a host's audio thread hands it over, with its parameter changes. */
tresult processBlock (Plugin& plugin, float* inL, float* inR, float* outL, float* outR,
                      ParameterChanges& changes)
{
    float* inputs[2] = {inL, inR};
    float* outputs[2] = {outL, outR};
    AudioBusBuffers inputBus{};
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = inputs;
    AudioBusBuffers outputBus{};
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = outputs;
    ProcessData data{};
    data.processMode = kOffline;
    data.symbolicSampleSize = kSample32;
    data.numSamples = Block;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = &changes;
    auto const result = plugin.processRaw (data);
    changes.clear();
    return result;
}

/** What Ardour does after every export, between two blocks, on its audio thread. */
void reactivate (Plugin& plugin)
{
    plugin.processor()->setProcessing (false);
    plugin.component()->setActive (false);
    plugin.component()->setActive (true);
    plugin.processor()->setProcessing (true);
}

std::vector<float> render (Plugin& plugin, Program& program, std::size_t blocks)
{
    ParameterChanges none;
    std::vector<float> outL (Block), outR (Block), output;
    for (std::size_t b = 0; b < blocks; ++b)
    {
        EXPECT_EQ (processBlock (plugin, program.leftAt (b), program.rightAt (b), outL.data(),
                                 outR.data(), none),
                   kResultOk);
        output.insert (output.end(), outL.begin(), outL.end());
        output.insert (output.end(), outR.begin(), outR.end());
    }
    return output;
}

// Ardour's audio thread deactivates and reactivates an instance between two blocks (after every
// export), and hands it automation with the blocks; its main thread meanwhile saves the state,
// edits and reads parameters through the controller, loads a saved state as a preset and asks
// for the latency. Nothing may race (ThreadSanitizer runs this), every block must come out
// finite, and once both threads are done, a reactivated instance must render exactly what a
// fresh one with the same state renders.
TEST (ReactivationStress, AudioThreadReactivatesWhileTheMainThreadSavesAndEdits)
{
    auto plugin = makePlugin();
    plugin->start();
    Program program (11);
    auto const preset = plugin->getState();

    constexpr std::size_t Blocks = 600;
    std::atomic<bool> audioDone{false};
    std::atomic<int> badBlocks{0};
    std::thread audio (
        [&]
        {
            ParameterChanges automation;
            std::mt19937 rng (21);
            std::uniform_real_distribution<double> normalized (0.0, 1.0);
            std::vector<float> outL (Block), outR (Block);
            for (std::size_t b = 0; b < Blocks; ++b)
            {
                if (b % 5 == 0)
                    automation.add (static_cast<ParamID> (b / 5 % Parameters), 0, normalized (rng));
                if (processBlock (*plugin, program.leftAt (b), program.rightAt (b), outL.data(),
                                  outR.data(), automation) != kResultOk)
                    badBlocks.fetch_add (1);
                for (int i = 0; i < Block; ++i)
                    if (! std::isfinite (outL[static_cast<std::size_t> (i)]) ||
                        ! std::isfinite (outR[static_cast<std::size_t> (i)]))
                    {
                        badBlocks.fetch_add (1);
                        break;
                    }
                if (b % 23 == 22)
                    reactivate (*plugin);
            }
            audioDone.store (true);
        });

    std::mt19937 rng (31);
    std::uniform_real_distribution<double> normalized (0.0, 1.0);
    std::size_t saves = 0;
    for (int round = 0; ! audioDone.load(); ++round)
    {
        auto const state = plugin->getState();
        EXPECT_FALSE (state.empty());
        ++saves;
        auto const id = static_cast<ParamID> (round % Parameters);
        plugin->controller()->setParamNormalized (id, normalized (rng));
        auto const value = plugin->controller()->getParamNormalized (id);
        EXPECT_GE (value, 0.0);
        EXPECT_LE (value, 1.0);
        (void) plugin->displayText (id, value);
        (void) plugin->latencySamples();
        if (round % 7 == 6)
            plugin->setState (preset);
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_EQ (badBlocks.load(), 0);
    EXPECT_GT (saves, 0u);

    // The last state, rendered by this instance after a reactivation and by a fresh one.
    auto const finalState = plugin->getState();
    reactivate (*plugin);
    auto const output = render (*plugin, program, 48);

    auto fresh = makePlugin();
    fresh->setState (finalState);
    fresh->start();
    auto const expected = render (*fresh, program, 48);
    EXPECT_EQ (output, expected);
}
} // namespace
