/*
 * Times a delay line on 512-sample blocks, whole blocks against single samples. Both runs start
 * from the same fixed-seed noise and work in place, so each pass delays the previous pass's
 * output. Throughput is reported in samples.
 */
#include "source/dsp/DelayLine.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr std::size_t BlockSize = 512;

std::vector<double> noise()
{
    std::mt19937 rng (1);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    std::vector<double> v (BlockSize);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

// Bulk path: the delay plus the block fit in the ring.
void delayLineBulk (benchmark::State& state)
{
    qm::dsp::DelayLine<double> line (4096, static_cast<std::size_t> (state.range (0)));
    auto buffer = noise();
    for (auto _ : state)
    {
        line.process (buffer, buffer, BlockSize);
        benchmark::DoNotOptimize (buffer.data());
    }
    state.SetItemsProcessed (state.iterations() * BlockSize);
}

// Baseline: the same delay, one sample at a time.
void delayLinePerSample (benchmark::State& state)
{
    qm::dsp::DelayLine<double> line (4096, static_cast<std::size_t> (state.range (0)));
    auto buffer = noise();
    for (auto _ : state)
    {
        for (auto& x : buffer)
            x = line.processSample (x);
        benchmark::DoNotOptimize (buffer.data());
    }
    state.SetItemsProcessed (state.iterations() * BlockSize);
}
} // namespace

// The longest delay plus a block, 3000 + 512 = 3512, still fits in 4096, so these delays all stay
// on the bulk path.
BENCHMARK (delayLineBulk)->Arg (64)->Arg (1024)->Arg (3000);
BENCHMARK (delayLinePerSample)->Arg (64)->Arg (1024)->Arg (3000);
BENCHMARK_MAIN();
