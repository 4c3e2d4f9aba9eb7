// The limiter model's block at 48 kHz with the five display feeds of the plug-in attached, as
// the plug-in offers every oversampled frame after each block: frame by frame (the baseline) or
// in one bulk enqueue per feed. "full": nobody drains (editor closed: every offer finds the
// queue full); "drained": the feeds are drained between blocks, outside the timing, as the
// editor's frame loop does. The counters give the model's and the offers' time per block and
// the offers' share of the model's time, measured in the same run.
#include "source/control/DisplayInterface.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "src/Params.h"
#include "src/dsp/SorrelOne.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double Rate = 48000.0;
constexpr std::size_t Block = 512;

struct Rig
{
    Rig()
        : oversampled (Block * qm::params::oversampling (Rate))
        , pre (oversampled)
        , post (oversampled)
        , reduction (oversampled, 1.0)
        , model (Rate, 2, Block, pre, post, reduction)
        , input (2, Block)
        , output (2, Block)
        , scopeIn (scope(), {0.0, 0.0})
        , scopeOut (scope(), {0.0, 0.0})
        , meterIn (meter(), {0.0, 0.0})
        , meterOut (meter(), {0.0, 0.0})
        , scopeReduction (scope(), {1.0})
    {
        model.perform (qm::dsp::SetThreshold<double>{0.5});
        std::mt19937 random (3);
        std::normal_distribution<double> noise (0.0, 0.4);
        for (std::size_t c = 0; c < 2; ++c)
            for (auto& s : input.channel (c))
                s = noise (random);
    }

    static std::size_t scope()
    {
        return static_cast<std::size_t> (std::ceil (qm::params::overSampledRate (Rate) * 2.9));
    }
    static std::size_t meter()
    {
        return static_cast<std::size_t> (qm::params::overSampledRate (Rate) * 0.25);
    }

    void offerFrameByFrame() noexcept
    {
        for (std::size_t i = 0; i < oversampled; ++i)
        {
            scopeIn.offer (pre[i]);
            meterIn.offer (pre[i]);
            scopeOut.offer (post[i]);
            meterOut.offer (post[i]);
            scopeReduction.offer ({reduction[i]});
        }
    }

    void offerBulk() noexcept
    {
        scopeIn.offer (pre.data(), oversampled);
        meterIn.offer (pre.data(), oversampled);
        scopeOut.offer (post.data(), oversampled);
        meterOut.offer (post.data(), oversampled);
        scopeReduction.offer (reduction.data(), oversampled);
    }

    void drain()
    {
        scopeIn.drain (1000, 4);
        scopeOut.drain (1000, 4);
        scopeReduction.drain (1000, 4);
        meterIn.drain (meter(), 1);
        meterOut.drain (meter(), 1);
    }

    std::size_t oversampled;
    std::vector<qm::dsp::SorrelOne::Frame> pre, post;
    std::vector<double> reduction;
    qm::dsp::SorrelOne model;
    qm::dsp::MultiChannelBuffer<double> input, output;
    qm::control::DisplayInterface<2> scopeIn, scopeOut, meterIn, meterOut;
    qm::control::DisplayInterface<1> scopeReduction;
};

template <bool Bulk, bool Drained>
void ModelWithFeeds (benchmark::State& state)
{
    Rig rig;
    auto offer = [&rig]
    {
        if constexpr (Bulk)
            rig.offerBulk();
        else
            rig.offerFrameByFrame();
    };
    // Full feeds, as after the first 2.9 s with the editor closed.
    if constexpr (! Drained)
        for (std::size_t i = 0; i < 2 * Rig::scope() / rig.oversampled + 2; ++i)
        {
            rig.model.process ({Block, &rig.input, &rig.output, nullptr});
            offer();
        }
    Clock::duration modelTime{};
    Clock::duration offerTime{};
    for (auto _ : state)
    {
        auto const start = Clock::now();
        rig.model.update();
        rig.model.process ({Block, &rig.input, &rig.output, nullptr});
        benchmark::ClobberMemory();
        auto const modelDone = Clock::now();
        offer();
        benchmark::ClobberMemory();
        offerTime += Clock::now() - modelDone;
        modelTime += modelDone - start;
        if constexpr (Drained)
        {
            state.PauseTiming();
            rig.drain();
            state.ResumeTiming();
        }
    }
    auto const blocks = static_cast<double> (state.iterations());
    auto const modelNs = std::chrono::duration<double, std::nano> (modelTime).count() / blocks;
    auto const offerNs = std::chrono::duration<double, std::nano> (offerTime).count() / blocks;
    state.counters["modelNsPerBlock"] = modelNs;
    state.counters["offerNsPerBlock"] = offerNs;
    state.counters["offerSharePercent"] = 100.0 * offerNs / modelNs;
}

void FrameByFrameFull (benchmark::State& s) { ModelWithFeeds<false, false> (s); }
void BulkFull (benchmark::State& s) { ModelWithFeeds<true, false> (s); }
void FrameByFrameDrained (benchmark::State& s) { ModelWithFeeds<false, true> (s); }
void BulkDrained (benchmark::State& s) { ModelWithFeeds<true, true> (s); }
} // namespace

BENCHMARK (FrameByFrameFull);
BENCHMARK (BulkFull);
BENCHMARK (FrameByFrameDrained);
BENCHMARK (BulkDrained);

BENCHMARK_MAIN();
