// The limiter model at the common host rates, stereo, on loud material; the baseline runs only
// its two resamplers, so the difference is the limiter path. "realtime" is seconds of audio per
// second of one core. SorrelOneCeiling reports how far the host-rate output goes above the
// ceiling, as sample peak and as true peak (4x oversampled), in dB.
#include "source/control/DisplayInterface.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "source/dsp/SampleRateConverter.h"
#include "src/Params.h"
#include "src/dsp/SorrelOne.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <random>
#include <vector>

namespace
{
using qm::dsp::MultiChannelBuffer;

constexpr double Threshold = 0.5;
constexpr double OutputGain = 1.2;

// Noise with transients, peaks about 12 dB over the threshold.
void fillLoud (MultiChannelBuffer<double>& buffer, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> noise (0.0, 1.0);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    for (std::size_t c = 0; c < buffer.numChannels(); ++c)
        for (auto& s : buffer.channel (c))
            s = std::clamp (noise (rng) * Threshold * (unit (rng) < 0.002 ? 4.0 : 1.0),
                            -4.0 * Threshold, 4.0 * Threshold);
}

struct Model
{
    Model (double rate, std::size_t block, double saturation)
        : oversampled (block * qm::params::oversampling (rate))
        , pre (oversampled)
        , post (oversampled)
        , reduction (oversampled)
        , model (rate, 2, block, pre, post, reduction)
    {
        model.perform (qm::dsp::SetThreshold<double>{Threshold});
        model.perform (qm::dsp::SetOutputGain<double>{OutputGain});
        model.perform (qm::dsp::SaturationAmount{saturation});
        auto const ms = [rate] (double milliseconds)
        { return static_cast<std::size_t> (std::ceil (milliseconds * 0.001 * rate)); };
        model.perform (qm::dsp::SetAttackSamples{ms (2.5)});
        model.perform (qm::dsp::SetReleaseSamples{ms (125.0)});
        model.perform (qm::dsp::SetHoldSamples{ms (1.5)});
    }

    std::size_t oversampled;
    std::vector<qm::dsp::SorrelOne::Frame> pre, post;
    std::vector<double> reduction;
    qm::dsp::SorrelOne model;
};

void setRealTimeFactor (benchmark::State& state, double rate, std::size_t block)
{
    auto const seconds = static_cast<double> (state.iterations() * block) / rate;
    state.counters["realtime"] = benchmark::Counter (seconds, benchmark::Counter::kIsRate);
}

void SorrelOne (benchmark::State& state)
{
    auto const rate = static_cast<double> (state.range (0));
    auto const block = static_cast<std::size_t> (state.range (1));
    Model m (rate, block, static_cast<double> (state.range (2)) * 0.01);
    MultiChannelBuffer<double> input (2, block), output (2, block);
    fillLoud (input, 1);
    for (auto _ : state)
    {
        m.model.update();
        m.model.process ({block, &input, &output, nullptr});
        benchmark::DoNotOptimize (output.channel (0).data());
        benchmark::ClobberMemory();
    }
    setRealTimeFactor (state, rate, block);
}

// Baseline: the model's two resamplers alone.
void Resamplers (benchmark::State& state)
{
    auto const rate = static_cast<double> (state.range (0));
    auto const block = static_cast<std::size_t> (state.range (1));
    auto const factor = qm::params::oversampling (rate);
    auto const high = qm::params::overSampledRate (rate);
    auto const cutoff = qm::params::aliasFilterCutoff (rate);
    qm::dsp::SampleRateConverter up (rate, high, cutoff, 2, block);
    qm::dsp::SampleRateConverter down (high, rate, cutoff, 2, block * factor);
    MultiChannelBuffer<double> input (2, block), upsampled (2, block * factor), output (2, block);
    fillLoud (input, 1);
    for (auto _ : state)
    {
        up.process ({block, &input, &upsampled, nullptr});
        down.process ({block * factor, &upsampled, &output, nullptr});
        benchmark::DoNotOptimize (output.channel (0).data());
        benchmark::ClobberMemory();
    }
    setRealTimeFactor (state, rate, block);
}

// Ten seconds of loud material through the model, without and with saturation; the output's
// sample peak and its true peak above the ceiling (threshold x output gain), in dB (negative:
// below it).
void SorrelOneCeiling (benchmark::State& state)
{
    auto const rate = static_cast<double> (state.range (0));
    constexpr std::size_t block = 512;
    double samplePeak = 0.0;
    double truePeak = 0.0;
    for (auto _ : state)
    {
        Model m (rate, block, static_cast<double> (state.range (1)) * 0.01);
        qm::dsp::SampleRateConverter fourTimes (rate, 4.0 * rate, 0.49 * rate, 2, block);
        MultiChannelBuffer<double> input (2, block), output (2, block), upsampled (2, 4 * block);
        auto const blocks = static_cast<std::size_t> (10.0 * rate) / block;
        for (std::size_t b = 0; b < blocks; ++b)
        {
            fillLoud (input, static_cast<unsigned> (b));
            m.model.update();
            m.model.process ({block, &input, &output, nullptr});
            fourTimes.process ({block, &output, &upsampled, nullptr});
            if (b * block < static_cast<std::size_t> (0.2 * rate))
                continue; // the output gain is still gliding
            for (std::size_t c = 0; c < 2; ++c)
            {
                for (auto const s : std::as_const (output).channel (c))
                    samplePeak = std::max (samplePeak, std::abs (s));
                for (auto const s : std::as_const (upsampled).channel (c))
                    truePeak = std::max (truePeak, std::abs (s));
            }
        }
    }
    auto const ceiling = Threshold * OutputGain;
    state.counters["samplePeakOverDb"] = 20.0 * std::log10 (samplePeak / ceiling);
    state.counters["truePeakOverDb"] = 20.0 * std::log10 (truePeak / ceiling);
}

constexpr long Rates[] = {32000, 44100, 48000, 96000, 192000};

void rates (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"rate", "block"});
    for (long rate : Rates)
        for (long block : {64, 512})
            b->Args ({rate, block});
}

// The plug-in's defaults ("Sr1:saturate" 0 %), then with the saturation on.
void modelSettings (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"rate", "block", "saturatePercent"});
    for (long saturation : {0, 30})
        for (long rate : Rates)
            for (long block : {64, 512})
                b->Args ({rate, block, saturation});
}
// The model with the plug-in's five display feeds attached: after each block every oversampled
// frame is offered to them in one bulk offer per feed, as the block callback does, and between
// blocks (untimed) the main thread's drains keep them from filling. offerPercent is the time of
// offering over the time of the model's processing, both measured per block. The floor of any
// feed that carries every frame is to write its bytes once: ringCopyPercent is the bare copy of
// the same frames with memcpy into five plain rings of the feeds' sizes, blockCopyPercent into
// five buffers of one block each (in cache).
class CopyRing
{
public:
    explicit CopyRing (std::size_t frameCount, std::size_t channels)
        : samples (frameCount * channels, 0.0)
        , width (channels)
    {
    }
    void write (void const* frames, std::size_t count)
    {
        auto const size = count * width;
        if (position + size > samples.size())
            position = 0;
        std::memcpy (samples.data() + position, frames, size * sizeof (double));
        position += size;
    }

private:
    std::vector<double> samples;
    std::size_t width;
    std::size_t position = 0;
};

void SorrelOneWithFeeds (benchmark::State& state)
{
    using qm::control::DisplayInterface;
    using Clock = std::chrono::steady_clock;
    auto const rate = static_cast<double> (state.range (0));
    auto const block = static_cast<std::size_t> (state.range (1));
    Model m (rate, block, 0.0);
    auto const high = qm::params::overSampledRate (rate);
    auto const scope = static_cast<std::size_t> (std::ceil (high * 2.9));
    auto const meter = static_cast<std::size_t> (high * 0.25);
    DisplayInterface<2> inputScope (scope, {0.0, 0.0}), outputScope (scope, {0.0, 0.0});
    DisplayInterface<2> inputMeter (meter, {0.0, 0.0}), outputMeter (meter, {0.0, 0.0});
    DisplayInterface<1> reductionScope (scope, {1.0});
    CopyRing inputScopeCopy (scope, 2), outputScopeCopy (scope, 2), reductionCopy (scope, 1);
    CopyRing inputMeterCopy (meter, 2), outputMeterCopy (meter, 2);
    std::vector<CopyRing> blockCopies;
    for (std::size_t channels : {2, 2, 2, 2, 1})
        blockCopies.emplace_back (m.oversampled, channels);
    MultiChannelBuffer<double> input (2, block), output (2, block);
    fillLoud (input, 1);
    Clock::duration modelTime{};
    Clock::duration offerTime{};
    Clock::duration copyTime{};
    Clock::duration blockCopyTime{};
    for (auto _ : state)
    {
        auto const start = Clock::now();
        m.model.update();
        m.model.process ({block, &input, &output, nullptr});
        auto const processed = Clock::now();
        inputScope.offer (m.pre.data(), m.oversampled);
        inputMeter.offer (m.pre.data(), m.oversampled);
        outputScope.offer (m.post.data(), m.oversampled);
        outputMeter.offer (m.post.data(), m.oversampled);
        reductionScope.offer (m.reduction.data(), m.oversampled);
        auto const offered = Clock::now();
        benchmark::ClobberMemory();
        inputScopeCopy.write (m.pre.data(), m.oversampled);
        inputMeterCopy.write (m.pre.data(), m.oversampled);
        outputScopeCopy.write (m.post.data(), m.oversampled);
        outputMeterCopy.write (m.post.data(), m.oversampled);
        reductionCopy.write (m.reduction.data(), m.oversampled);
        benchmark::ClobberMemory();
        auto const copied = Clock::now();
        for (std::size_t f = 0; f < 4; ++f)
            blockCopies[f].write (f < 2 ? m.pre.data() : m.post.data(), m.oversampled);
        blockCopies[4].write (m.reduction.data(), m.oversampled);
        benchmark::ClobberMemory();
        auto const blockCopied = Clock::now();
        modelTime += processed - start;
        offerTime += offered - processed;
        copyTime += copied - offered;
        blockCopyTime += blockCopied - copied;
        if (inputMeter.getPending() > meter / 2)
        {
            state.PauseTiming();
            inputScope.drain (1, 1);
            outputScope.drain (1, 1);
            inputMeter.drain (1, 1);
            outputMeter.drain (1, 1);
            reductionScope.drain (1, 1);
            state.ResumeTiming();
        }
    }
    setRealTimeFactor (state, rate, block);
    auto const percent = [&modelTime] (Clock::duration t)
    {
        return 100.0 * std::chrono::duration<double> (t).count() /
               std::chrono::duration<double> (modelTime).count();
    };
    state.counters["offerPercent"] = percent (offerTime);
    state.counters["ringCopyPercent"] = percent (copyTime);
    state.counters["blockCopyPercent"] = percent (blockCopyTime);
}
} // namespace

BENCHMARK (SorrelOne)->Apply (modelSettings);
BENCHMARK (SorrelOneWithFeeds)->Apply (rates);
BENCHMARK (Resamplers)->Apply (rates);
BENCHMARK (SorrelOneCeiling)
    ->ArgNames ({"rate", "saturatePercent"})
    ->ArgsProduct ({{44100, 96000}, {0, 30}})
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
