// What a host's reactivation costs the thread that makes it: setProcessing (false),
// setActive (false), setActive (true), setProcessing (true) between two blocks, after the
// instance has processed audio. Ardour makes it on its audio thread after every export, so it
// has to fit into a block's time. Arguments: host rate (Hz), largest block (frames).
#include "src/Lumenfold.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

void processBlock (qm::Lumenfold& plugin, std::vector<double>& left, std::vector<double>& right)
{
    double* channels[2] = {left.data(), right.data()};
    AudioBusBuffers bus{};
    bus.numChannels = 2;
    bus.channelBuffers64 = channels;
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample64;
    data.numSamples = static_cast<int32> (left.size());
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &bus;
    data.outputs = &bus;
    plugin.process (data);
}

void Reactivation (benchmark::State& state)
{
    auto const rate = static_cast<double> (state.range (0));
    auto const block = static_cast<int32> (state.range (1));
    auto* plugin = static_cast<qm::Lumenfold*> (iplug::MakePlug (iplug::InstanceInfo{}));
    plugin->initialize (nullptr);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    plugin->setBusArrangements (&stereo, 1, &stereo, 1);
    ProcessSetup setup{kRealtime, kSample64, block, rate};
    plugin->setupProcessing (setup);
    plugin->setActive (true);
    plugin->setProcessing (true);
    std::vector<double> left (static_cast<std::size_t> (block), 0.25);
    std::vector<double> right (static_cast<std::size_t> (block), -0.25);
    for (auto _ : state)
    {
        state.PauseTiming();
        processBlock (*plugin, left, right);
        state.ResumeTiming();
        plugin->setProcessing (false);
        plugin->setActive (false);
        plugin->setActive (true);
        plugin->setProcessing (true);
    }
    plugin->setProcessing (false);
    plugin->setActive (false);
    plugin->terminate();
    plugin->release();
}
BENCHMARK (Reactivation)
    ->Args ({44100, 1024})
    ->Args ({48000, 1024})
    ->Args ({96000, 1024})
    ->Args ({48000, 4096})
    ->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
