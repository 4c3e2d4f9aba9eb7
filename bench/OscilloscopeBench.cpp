// The editor's oscilloscopes at 192 kHz (2.8 s over 432 columns, 623 frames a point): one frame
// of the frame loop with 1/60 s of new frames, the same with every point recomputed (after a
// rate change), the three scopes of the editor together, the processor alone, and draining a
// full 2.9 s feed. Offering the frames is the audio thread's work and is not timed here. Signal
// 0 is a 1 kHz sine at -6 dBFS (steady extremes: the cheapest trace), 1 is noise under a
// wandering envelope (extremes that change from point to point, as music's do).
#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "source/control/DisplayInterface.h"
#include "source/control/oscilloscope/Oscilloscopes.h"
#include "source/design/Styles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace
{
using namespace iplug::igraphics;
using namespace qm::control;

constexpr double Rate = 192000.0;
constexpr std::size_t FeedFrames = 556800;  // 2.9 s
constexpr std::size_t FramesPerDraw = 3200; // 1/60 s

/** A 1 kHz sine at -6 dBFS on both channels, or noise under a slowly wandering envelope. */
struct Signal
{
    bool noise = false;
    std::size_t next = 0;
    std::mt19937 rng{1};
    std::normal_distribution<double> normal{0.0, 1.0};
    DisplayInterface<2>::Frame operator()()
    {
        auto const t = double (next++) / Rate;
        if (! noise)
        {
            auto const v = 0.5 * std::sin (2.0 * std::numbers::pi * 1000.0 * t);
            return {v, v};
        }
        auto const envelope = 0.2 + 0.15 * std::sin (2.0 * std::numbers::pi * 0.7 * t) +
                              0.05 * std::sin (2.0 * std::numbers::pi * 13.0 * t);
        return {std::clamp (envelope * normal (rng), -1.0, 1.0),
                std::clamp (envelope * normal (rng), -1.0, 1.0)};
    }
};

template <std::uint8_t N>
void addLayers (Oscilloscope<N>& scope, double ampStep, const char* label)
{
    scope.addComponent (0, std::make_unique<OscilloscopeGrid<N>> (scope, 2.8 / 5.0, ampStep));
    scope.addComponent (1, std::make_unique<SignalDrawer<N>> (scope));
    scope.addComponent (2, std::make_unique<ScopeLabel> (label, 96.f, 0.f));
}

/** The editor's scopes on a panel, each feed filled with 2.9 s of signal. */
struct Editor
{
    IGEditorDelegate delegate;
    IGraphicsCairo g;
    DisplayInterface<2> inputFeed{FeedFrames, {0.0, 0.0}};
    DisplayInterface<1> reductionFeed{FeedFrames, {1.0}};
    DisplayInterface<2> outputFeed{FeedFrames, {0.0, 0.0}};
    Oscilloscope<2>* input;
    Oscilloscope<1>* reduction = nullptr;
    Oscilloscope<2>* output = nullptr;
    Signal sine;

    Editor (float scale, bool allThree, bool noise)
        : g (delegate, 1040, 480, 60, scale)
    {
        sine.noise = noise;
        g.AddResourcePath (LUMENFOLD_BENCH_RESOURCES);
        g.LoadFont ("Abel-Regular", "Abel-Regular");
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
        auto const& style = qm::design::OscilloscopeStyle;
        input = static_cast<Oscilloscope<2>*> (g.AttachControl (
            new Oscilloscope<2> ({80.f, 96.f, 512.f, 352.f}, inputFeed, Rate, 2.8, 2.8, style)));
        addLayers (*input, 3.0, "Input");
        input->settings.absolute = true;
        input->settings.rangeMin = 0.1;
        if (allThree)
        {
            reduction = static_cast<Oscilloscope<1>*> (g.AttachControl (new Oscilloscope<1> (
                {528.f, 96.f, 960.f, 176.f}, reductionFeed, Rate, 2.8, 2.8, style)));
            output = static_cast<Oscilloscope<2>*> (g.AttachControl (new Oscilloscope<2> (
                {528.f, 192.f, 960.f, 352.f}, outputFeed, Rate, 2.8, 2.8, style)));
            addLayers (*reduction, 1.0, "G.R.");
            addLayers (*output, 3.0, "Output");
            reduction->settings = {false, 1.0, 2.51188643150958, {0}, true, true};
            output->settings.rangeMin = -1.1220184543019633;
            output->settings.rangeMax = 1.1220184543019633;
        }
        offer (FeedFrames);
        g.OnFrame();
    }

    void offer (std::size_t frames)
    {
        for (std::size_t i = 0; i < frames; ++i)
        {
            auto const frame = sine();
            inputFeed.offer (frame);
            outputFeed.offer (frame);
            reductionFeed.offer ({1.0 + 3.0 * std::abs (frame[0])});
        }
    }
    void retune()
    {
        for (auto* scope : {input, output})
            if (scope)
                scope->setSampleRate (Rate);
        if (reduction)
            reduction->setSampleRate (Rate);
    }
};

/** One frame, kept out of line so that a profiler can count it alone (callgrind's
 *  --toggle-collect='*measuredFrame*'). */
[[gnu::noinline]] bool measuredFrame (IGraphics& g) { return g.OnFrame(); }

void drawFrames (benchmark::State& state, bool allThree, bool recompute)
{
    Editor editor (static_cast<float> (state.range (0)), allThree, state.range (1) != 0);
    for (auto _ : state)
    {
        state.PauseTiming();
        editor.offer (FramesPerDraw);
        if (recompute)
            editor.retune();
        state.ResumeTiming();
        measuredFrame (editor.g);
    }
    state.counters["fps"] =
        benchmark::Counter (double (state.iterations()), benchmark::Counter::kIsRate);
}

// One 432-column scope, 1/60 s of new frames: about five new points a frame.
void ScopeFrame (benchmark::State& state) { drawFrames (state, false, false); }
// The same with every one of the 862 points recomputed, as after a rate change.
void ScopeFrameRecomputed (benchmark::State& state) { drawFrames (state, false, true); }
// The editor's input, gain-reduction and output scopes in one frame.
void ThreeScopesFrame (benchmark::State& state) { drawFrames (state, true, false); }

// The processor alone: drain 1/60 s and compute the new points.
void ProcessorRefresh (benchmark::State& state)
{
    DisplayInterface<2> feed (FeedFrames, {0.0, 0.0});
    OscilloscopeProcessor<2> processor (feed, Rate, 2.8, 2.8, 432);
    auto settings = OscilloscopeSettings::forChannels (2);
    settings.absolute = true;
    Signal sine;
    for (std::size_t i = 0; i < FeedFrames; ++i)
        feed.offer (sine());
    processor.refresh (settings);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (std::size_t i = 0; i < FramesPerDraw; ++i)
            feed.offer (sine());
        state.ResumeTiming();
        benchmark::DoNotOptimize (processor.refresh (settings));
    }
}

// Draining a feed holding 2.9 s of pending frames into its ring.
void FeedDrain (benchmark::State& state)
{
    DisplayInterface<2> feed (FeedFrames, {0.0, 0.0});
    Signal sine;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (std::size_t i = 0; i < FeedFrames; ++i)
            feed.offer (sine());
        state.ResumeTiming();
        benchmark::DoNotOptimize (feed.drain (892, 623));
    }
    state.SetItemsProcessed (state.iterations() * std::int64_t (FeedFrames));
}
} // namespace

void scalesAndSignals (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({"scale", "signal"})
        ->ArgsProduct ({{1, 2}, {0, 1}})
        ->Unit (benchmark::kMicrosecond);
}

BENCHMARK (ScopeFrame)->Apply (scalesAndSignals);
BENCHMARK (ScopeFrameRecomputed)->Apply (scalesAndSignals);
BENCHMARK (ThreeScopesFrame)->Apply (scalesAndSignals);
BENCHMARK (ProcessorRefresh)->Unit (benchmark::kMicrosecond);
BENCHMARK (FeedDrain)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
