// The whole editor's frame while music plays: a producer thread runs the plug-in's processing in
// real time (blocks of 512 frames at 48 kHz), so all five displays are fed at the real rate;
// the GUI thread runs one frame every 1/60 s (GUI tasks, parameter flush, animations, the
// redraw of everything dirty and its presentation) through the X11 window backend's
// shared-memory image on $DISPLAY or a private Xvfb, or offscreen when there is no X server.
// "core %" is the GUI thread's CPU time per second at 60 frames per second.
//
// The steady group plays the demo piece on the GUI thread itself, 1/60 s of audio before every
// frame (not timed), offscreen: the same frames every run, for instruction counts (run it under
// callgrind with --toggle-collect='*measuredFrame*').
//
// The last group measures one audio block on the audio thread with the editor closed and with
// it open (its frames running on another thread at 60 frames per second).

#include "platform/iplug/igraphics/IGraphics.h"
#include "platform/iplug/igraphics/IGraphicsX11.h"
#include "src/ControlTag.h"
#include "tools/lumenfold-snapshot/OffscreenEditor.h"
#include "tools/lumenfold-render/DemoSignal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

// Last: Xlib's macros clash with names of the headers above.
#include "BenchDisplay.h"

#include <X11/Xlib.h>

namespace
{
using lumenfold::snapshot::OffscreenEditor;
using Clock = std::chrono::steady_clock;

constexpr double Rate = 48000.0;
constexpr int Block = 512;
constexpr auto FramePeriod = std::chrono::microseconds (16667);

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

/** Runs the plug-in's processing on its own thread in real time until stopped. */
class Producer
{
public:
    explicit Producer (OffscreenEditor& e)
        : editor (e)
        , music (qm::render::makeDemoSignal (Rate, qm::render::demoSeconds))
        , thread ([this] { run(); })
    {
    }
    ~Producer()
    {
        stop.store (true);
        thread.join();
    }

private:
    void run()
    {
        auto const period = std::chrono::duration<double> (Block / Rate);
        auto due = Clock::now();
        std::size_t position = 0;
        auto const frames = music.size() / 2;
        while (! stop.load())
        {
            editor.process (music.data() + 2 * position, Block);
            position = (position + Block) % (frames - Block);
            due += std::chrono::duration_cast<Clock::duration> (period);
            std::this_thread::sleep_until (due);
        }
    }

    OffscreenEditor& editor;
    std::vector<double> music;
    std::atomic<bool> stop{false};
    std::thread thread;
};

void editorFrame (benchmark::State& state, bool toWindow)
{
    auto const scale = static_cast<float> (state.range (0));
    OffscreenEditor editor (lumenfold::snapshot::demoLook(), LUMENFOLD_DEFAULT_RESOURCES, Rate,
                            Block);
    auto& g = editor.graphics();
    // Scale 2 is past the editor's own menu (1.5); the framework allows it.
    g.Resize (1040, 480, scale, false);
    Window parent = 0;
    Display* display = bench::display();
    if (toWindow)
    {
        if (display == nullptr)
        {
            state.SkipWithError ("no X display (set DISPLAY or install xvfb)");
            return;
        }
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0,
                                      static_cast<unsigned> (g.WidthPixels()),
                                      static_cast<unsigned> (g.HeightPixels()), 0, 0, 0);
        XMapWindow (display, parent);
        XSync (display, False);
        g.SetBackend (std::make_unique<iplug::igraphics::IGraphicsX11> (g, parent));
    }
    Producer producer (editor);
    auto due = Clock::now();
    // A second of frames first: the oscilloscopes' windows and the meters fill.
    for (int i = 0; i < 60; ++i)
    {
        editor.frame();
        due += FramePeriod;
        std::this_thread::sleep_until (due);
    }
    double cpu = 0.0;
    for (auto _ : state)
    {
        double const start = threadCpuSeconds();
        editor.frame();
        cpu += threadCpuSeconds() - start;
        state.PauseTiming();
        due += FramePeriod;
        std::this_thread::sleep_until (due);
        state.ResumeTiming();
    }
    state.counters["core %"] = 100.0 * 60.0 * cpu / static_cast<double> (state.iterations());
    state.counters["ms/frame"] = 1000.0 * cpu / static_cast<double> (state.iterations());
    g.SetBackend (std::make_unique<iplug::igraphics::IGraphicsBackend>());
    if (parent != 0)
    {
        XDestroyWindow (display, parent);
        XSync (display, False);
    }
}

/** One frame of the editor, kept out of line so that a profiler can count it alone. */
[[gnu::noinline]] bool measuredFrame (OffscreenEditor& editor) { return editor.frame(); }

void editorFrameSteady (benchmark::State& state)
{
    OffscreenEditor editor (lumenfold::snapshot::demoLook(), LUMENFOLD_DEFAULT_RESOURCES, Rate,
                            Block);
    editor.graphics().Resize (1040, 480, static_cast<float> (state.range (0)) / 100.f, false);
    auto const music = qm::render::makeDemoSignal (Rate, qm::render::demoSeconds);
    auto const frames = music.size() / 2;
    std::size_t position = 0;
    std::size_t sent = 0;
    long frameCount = 0;
    auto const feed = [&]
    {
        // Whole frames per editor frame, 48000 / 60 = 800.
        auto const due =
            static_cast<std::size_t> (Rate * static_cast<double> (++frameCount) / 60.0);
        auto n = due - sent;
        sent = due;
        while (n > 0)
        {
            auto const chunk = std::min (n, frames - position);
            editor.process (music.data() + 2 * position, chunk);
            position = (position + chunk) % frames;
            n -= chunk;
        }
    };
    for (int i = 0; i < 60; ++i)
    {
        feed();
        editor.frame();
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        feed();
        state.ResumeTiming();
        benchmark::DoNotOptimize (measuredFrame (editor));
    }
}

/** The whole editor redrawn at once (as on opening, a theme or a scale change), with the demo
 *  piece's displays; withScopes false hides the three oscilloscopes, leaving the editor's other
 *  controls (meters, slider, header, tabs, knobs, switches, drop-down, texts, lines, groups). */
void editorRedrawAll (benchmark::State& state, bool withScopes)
{
    OffscreenEditor editor (lumenfold::snapshot::demoLook(), LUMENFOLD_DEFAULT_RESOURCES, Rate,
                            Block);
    auto& g = editor.graphics();
    g.Resize (1040, 480, static_cast<float> (state.range (0)) / 100.f, false);
    editor.play (60);
    if (! withScopes)
        for (auto tag : {qm::ControlTag::InputScope, qm::ControlTag::GainReductionScope,
                         qm::ControlTag::OutputScope})
            g.GetControlWithTag (qm::tagOf (tag))->Hide (true);
    editor.frame();
    for (auto _ : state)
    {
        g.SetAllControlsDirty();
        benchmark::DoNotOptimize (measuredFrame (editor));
    }
}

void audioBlock (benchmark::State& state, bool editorOpen)
{
    OffscreenEditor editor ({}, LUMENFOLD_DEFAULT_RESOURCES, Rate, Block);
    editor.plugin().CloseEditor();
    auto const music = qm::render::makeDemoSignal (Rate, qm::render::demoSeconds);
    std::atomic<bool> stop{false};
    std::atomic<bool> open{false};
    std::thread gui;
    if (editorOpen)
        gui = std::thread (
            [&]
            {
                // This thread becomes the editor's GUI thread.
                editor.plugin().OpenEditor();
                open.store (true);
                auto due = Clock::now();
                while (! stop.load())
                {
                    editor.frame();
                    due += FramePeriod;
                    std::this_thread::sleep_until (due);
                }
                editor.plugin().CloseEditor();
            });
    while (editorOpen && ! open.load())
        std::this_thread::yield();
    std::size_t position = 0;
    auto const frames = music.size() / 2;
    for (auto _ : state)
    {
        editor.process (music.data() + 2 * position, Block);
        position = (position + Block) % (frames - Block);
    }
    stop.store (true);
    if (gui.joinable())
        gui.join();
    state.counters["realtime x"] =
        benchmark::Counter (Block / Rate, benchmark::Counter::kIsIterationInvariantRate);
}
} // namespace

BENCHMARK_CAPTURE (editorFrame, x11_shm, true)
    ->Arg (1)
    ->Arg (2)
    ->Iterations (300)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE (editorFrame, offscreen, false)
    ->Arg (1)
    ->Arg (2)
    ->Iterations (300)
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
// Scale in percent.
BENCHMARK (editorFrameSteady)
    ->ArgName ("scale%")
    ->Arg (100)
    ->Arg (200)
    ->Arg (115)
    ->Iterations (120)
    ->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (editorRedrawAll, controls, false)
    ->ArgName ("scale%")
    ->Arg (100)
    ->Arg (200)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (editorRedrawAll, everything, true)
    ->ArgName ("scale%")
    ->Arg (100)
    ->Arg (200)
    ->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (audioBlock, editor_closed, false)->Unit (benchmark::kMicrosecond);
BENCHMARK_CAPTURE (audioBlock, editor_open, true)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
