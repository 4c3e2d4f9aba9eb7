// The resampler at the limiter model's ratios, beside a naive direct-form FIR (zero-stuffing
// interpolation, filter-then-drop decimation) of a single-stage design of the same band.
// Counters: "realtime" is host-rate seconds processed per second of one core.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/r8b/CDSPResampler.h"
#include "platform/r8b/FilterDesign.h"

namespace
{
// Block length in host-rate frames. Buffers at the high rate hold HostBlock * factor samples, so
// one iteration stands for 512 host frames in either direction.
constexpr int HostBlock = 512;
// Stop-band attenuation in dB, given to the resampler and to the naive filter's design alike; the
// timings compare only while both get the same value.
constexpr double Attenuation = 184.48;

// Turns a pass-band edge picked by host rate into a transition width in percent of half the host
// rate. At 48000 Hz the edge is 21000 Hz, so the result is (1 - 42000 / 48000) * 100 = 12.5. At
// 32000 Hz the edge is 15840 Hz and the result 1, which asks for a far steeper filter.
double bandFor (double hostRate)
{
    // The order of the tests matters: 96000 is also above 60000 and 45000, so the highest limit
    // has to come first.
    const double cutoff = hostRate < 40000.0   ? hostRate * 0.5 * 0.99
                          : hostRate > 90000.0 ? 30000.0
                          : hostRate > 60000.0 ? 28000.0
                          : hostRate > 45000.0 ? 21000.0
                                               : 20500.0;
    return (1.0 - 2.0 * cutoff / hostRate) * 100.0;
}

std::vector<double> noise (std::size_t n)
{
    std::mt19937 random (1);
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::vector<double> x (n);
    for (auto& v : x)
        v = value (random);
    return x;
}

void setCounters (benchmark::State& state, double hostRate)
{
    // Host frames are counted whichever way the conversion runs, and once for both channels of
    // stereoPair, so its figure is for stereo audio.
    const auto hostSamples = static_cast<double> (state.iterations()) * HostBlock;
    // kIsRate divides by the measured time: 512 frames at 48000 Hz are 10.67 ms of audio, so an
    // iteration of 0.1 ms shows as about 107.
    state.counters["realtime"] =
        benchmark::Counter (hostSamples / hostRate, benchmark::Counter::kIsRate);
    state.SetItemsProcessed (static_cast<int64_t> (hostSamples));
}

// args: host rate, factor, direction (1 up, 0 down)
void resampler (benchmark::State& state)
{
    const auto hostRate = static_cast<double> (state.range (0));
    const auto factor = static_cast<int> (state.range (1));
    const bool up = state.range (2) == 1;
    const double high = hostRate * factor;
    // Input length follows the source rate: for 48000 Hz and factor 4, up takes 512 samples and
    // down takes 2048, and both cover the same stretch of time.
    const int inLength = up ? HostBlock : HostBlock * factor;
    r8b::CDSPResampler r (up ? hostRate : high, up ? high : hostRate, inLength, bandFor (hostRate),
                          Attenuation);
    auto input = noise (static_cast<std::size_t> (inLength));
    double* out = nullptr;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (r.process (input.data(), inLength, out));
        benchmark::ClobberMemory();
    }
    setCounters (state, hostRate);
}

// Stereo up and down: the resampling share of one limiter-model block.
void stereoPair (benchmark::State& state)
{
    const auto hostRate = static_cast<double> (state.range (0));
    const auto factor = static_cast<int> (state.range (1));
    const double high = hostRate * factor;
    // Each channel needs its own converters, because a resampler carries filter history from one
    // call to the next.
    std::vector<std::unique_ptr<r8b::CDSPResampler>> ups;
    std::vector<std::unique_ptr<r8b::CDSPResampler>> downs;
    for (int c = 0; c < 2; ++c)
    {
        ups.push_back (std::make_unique<r8b::CDSPResampler> (hostRate, high, HostBlock,
                                                             bandFor (hostRate), Attenuation));
        downs.push_back (std::make_unique<r8b::CDSPResampler> (high, hostRate, HostBlock * factor,
                                                               bandFor (hostRate), Attenuation));
    }
    auto input = noise (HostBlock);
    // One buffer serves both channels, since a channel goes up and down again before the next one
    // starts.
    std::vector<double> oversampled (static_cast<std::size_t> (HostBlock * factor));
    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            double* out = nullptr;
            // The count returned here, not the nominal HostBlock * factor, sets how much is copied
            // and sent down. It must not exceed that product, which is the buffer's size.
            const int n = ups[static_cast<std::size_t> (c)]->process (input.data(), HostBlock, out);
            std::copy (out, out + n, oversampled.begin());
            benchmark::DoNotOptimize (
                downs[static_cast<std::size_t> (c)]->process (oversampled.data(), n, out));
        }
        benchmark::ClobberMemory();
    }
    setCounters (state, hostRate);
}

// Baseline: one long filter at the high rate, every product computed.
void naiveFir (benchmark::State& state)
{
    const auto hostRate = static_cast<double> (state.range (0));
    const auto factor = static_cast<std::size_t> (state.range (1));
    const bool up = state.range (2) == 1;
    const double high = hostRate * static_cast<double> (factor);
    // Undoes bandFor to get its edge back in Hz: at 48000 Hz, (1 - 0.125) * 24000 = 21000. The
    // stop band then starts at half the host rate.
    const double pass = (1.0 - bandFor (hostRate) / 100.0) * hostRate * 0.5;
    const auto taps = r8b::design::kaiserLowpass (pass, hostRate * 0.5, high, Attenuation);
    const std::size_t highBlock = HostBlock * factor;
    // The first taps.size() entries hold past samples and the current block follows them, so the
    // filter can look back across the block boundary.
    std::vector<double> history (taps.size() + highBlock, 0.0);
    std::vector<double> output (highBlock);
    auto input = noise (highBlock);
    for (auto _ : state)
    {
        // Shift the history and append the block (zero-stuffed when interpolating).
        std::copy (history.end() - static_cast<long> (taps.size()), history.end(), history.begin());
        // Going up, only each factor-th slot gets a sample; multiplying it by factor makes up for
        // the level lost to the zeros between.
        for (std::size_t i = 0; i < highBlock; ++i)
        {
            const bool stuffed = up && i % factor != 0;
            history[taps.size() + i] =
                stuffed ? 0.0 : input[i] * (up ? static_cast<double> (factor) : 1.0);
        }
        // Going down, only the outputs that are kept get computed: 2048 / 4 = 512 sums at factor
        // 4.
        const std::size_t step = up ? 1 : factor;
        for (std::size_t i = 0; i < highBlock; i += step)
        {
            double sum = 0.0;
            // Points at the newest sample for this output. The furthest look back, at i = 0, is
            // history[1], so the read stays inside the buffer.
            const double* x = history.data() + taps.size() + i;
            for (std::size_t t = 0; t < taps.size(); ++t)
                sum += taps[t] * x[-static_cast<long> (t)];
            output[i / step] = sum;
        }
        benchmark::DoNotOptimize (output.data());
        benchmark::ClobberMemory();
    }
    setCounters (state, hostRate);
}

// The argument order has to match the state.range indices in resampler and naiveFir: rate, factor,
// then direction.
void ratios (benchmark::internal::Benchmark* b)
{
    for (const auto& [rate, factor] :
         {std::pair{44100, 4}, std::pair{48000, 4}, std::pair{32000, 8}, std::pair{96000, 2}})
    {
        b->Args ({rate, factor, 1});
        b->Args ({rate, factor, 0});
    }
    b->ArgNames ({"rate", "factor", "up"});
}
} // namespace

BENCHMARK (resampler)->Apply (ratios);
BENCHMARK (stereoPair)
    ->Args ({44100, 4})
    ->Args ({48000, 4})
    ->Args ({32000, 8})
    ->Args ({96000, 2})
    ->ArgNames ({"rate", "factor"});
BENCHMARK (naiveFir)->Apply (ratios);

BENCHMARK_MAIN();
