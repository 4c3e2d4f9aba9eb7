/*
 * Compares a smoothed stereo gain with a bare multiplication, both in place on two channels of 512
 * samples. The smoothed run moves its target before each block, and the gap between the two
 * results is the cost of smoothing and message handling.
 */
#include "source/dsp/FilteredSmoother.h"
#include "source/dsp/Gain.h"
#include "source/dsp/MultiChannelBuffer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr std::size_t BlockSize = 512;

// A stereo gain stage kept gliding, so the smoother does its arithmetic on every sample.
void gainGliding (benchmark::State& state)
{
    qm::dsp::Gain<double> gain (std::make_unique<qm::dsp::FilteredSmoother<double>> (
                                    1.0, qm::dsp::smootherCoefficient (48000.0)),
                                BlockSize, 1.0);
    qm::dsp::MultiChannelBuffer<double> buffer (2, BlockSize);
    double target = 1.0;
    for (auto _ : state)
    {
        // The target climbs by 0.01 a block until it passes 1.5, then drops to 0.5, so no two
        // successive blocks share a target.
        target = target > 1.5 ? 0.5 : target + 0.01;
        gain.push (qm::dsp::SetGain<double>{target});
        gain.update();
        gain.process ({BlockSize, &buffer, &buffer, nullptr});
        benchmark::DoNotOptimize (buffer.channel (0).data());
    }
    // Counts sample frames: 512 an iteration, although two channels are processed.
    state.SetItemsProcessed (state.iterations() * BlockSize);
}

// Baseline: a plain constant gain over the same buffer.
void gainConstantBaseline (benchmark::State& state)
{
    qm::dsp::MultiChannelBuffer<double> buffer (2, BlockSize);
    double gain = 0.999;
    for (auto _ : state)
    {
        for (std::size_t c = 0; c < 2; ++c)
            for (auto& x : buffer.channel (c))
                x *= gain;
        benchmark::DoNotOptimize (buffer.channel (0).data());
    }
    state.SetItemsProcessed (state.iterations() * BlockSize);
}
} // namespace

BENCHMARK (gainGliding);
BENCHMARK (gainConstantBaseline);
BENCHMARK_MAIN();
