// Drawing time of each kind of control, at scales 1 and 2: one iteration is one redraw of the
// control's area (the panel beneath included), as the frame loop does it. The meter runs once on
// a steady 60 Hz share of frames and once on a full feed. The whole editor's frame is measured
// by the editor frame benchmark.

#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "source/control/buttons/ButtonControl.h"
#include "source/control/buttons/SwitchControl.h"
#include "source/control/qmplug_controls/GainModeSwitch.h"
#include "source/control/qmplug_controls/KnobControl.h"
#include "source/control/qmplug_controls/LineControl.h"
#include "source/control/qmplug_controls/PopupControl.h"
#include "source/control/qmplug_controls/ScopeSlider.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "source/control/qmplug_controls/TextControl.h"
#include "source/control/qmplug_controls/TextMultiSwitchControl.h"
#include "source/design/Styles.h"
#include "platform/iplug/IEditorDelegate.h"
#include "source/control/DisplayInterface.h"

#include "src/ParameterDeclarations.h"
#include "src/Parameters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
using namespace iplug::igraphics;
using namespace qm::control;
using qm::design::Style;

/** Frames per second of the meter's feed: the oversampled rate of 48 kHz. */
constexpr double meterRate = 192000.0;

/** The plug-in's six parameters, from its table. */
class SnapshotPlugin : public iplug::IEditorDelegate
{
public:
    // The base class is built first with room for ParameterCount entries and declareParameters
    // then fills them in, so a control made with a parameter index, such as the knob with 0, has a
    // declared parameter behind it.
    SnapshotPlugin()
        : IEditorDelegate (static_cast<int> (qm::params::ParameterCount))
    {
        qm::params::declareParameters (*this);
    }
};

/** The meter's feed, 0.25 s of frames as the plug-in sizes it. */
struct MeterFeeds
{
    // 192000 * 0.25 = 48000 frames, also the number the full-feed run offers before each draw.
    static constexpr std::size_t capacity = static_cast<std::size_t> (meterRate * 0.25);
    DisplayInterface<2> input{capacity, {0.0, 0.0}};
};

/** An editor-sized context with the fonts loaded and a panel. */
struct Editor
{
    // Declared ahead of g, whose constructor takes it as delegate, and therefore destroyed after
    // it: the graphics context must not outlive its delegate.
    SnapshotPlugin plugin;
    IGraphicsCairo g;

    explicit Editor (float scale)
        : g (plugin, 1040, 480, 60, scale)
    {
        // The path has to be added before the LoadFont calls, which name their fonts without a
        // directory.
        g.AddResourcePath (LUMENFOLD_BENCH_RESOURCES);
        for (const char* font : {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular"})
            g.LoadFont (font, font);
        // Loaded under an ID that differs from its file name, unlike the three text fonts, which
        // use one name for both.
        g.LoadFont ("forkawesome", "forkawesome-webfont");
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
    }
};

using Factory = std::function<ControlBase*()>;

// Builds a new editor and control on each call, as the library may call a benchmark function
// several times while it settles the iteration count. The setup stays ahead of the state loop and
// so outside the timing.
void drawControl (benchmark::State& state, const Factory& make)
{
    Editor e (static_cast<float> (state.range (0)));
    // The graphics context takes ownership of the factory's raw pointer and deletes the control
    // along with itself, so nothing is freed here and c is valid as long as e is.
    IControl* c = e.g.AttachControl (make(), kNoTag, "ThemeGroup");
    for (auto _ : state)
        e.g.Draw (c->GetRECT());
}

// Called from inside the drop-down's factory, so each new control receives a menu of its own.
std::unique_ptr<IPopupMenu> modelMenu()
{
    auto menu =
        std::make_unique<IPopupMenu> ("model", std::initializer_list<const char*>{"Sorrel One"});
    menu->AddSeparator();
    // Index -1 appends the entry, which puts it below the separator.
    menu->AddItem ("more limiter models coming soon...", -1, IPopupMenu::Item::kDisabled);
    return menu;
}

// The phase restarts at zero on each call, so equal counts give identical frames. A cycle takes
// about 628 frames (2 pi / 0.01): 3200 frames hold about five, with peaks near 0.5 on the first
// channel and 0.4 on the second.
void offer (DisplayInterface<2>& feed, std::size_t frames)
{
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double x = 0.5 * std::sin (0.01 * static_cast<double> (i));
        feed.offer ({x, 0.8 * x});
    }
}

// perDraw frames are offered before each draw (not timed).
void drawMeter (benchmark::State& state, std::size_t perDraw)
{
    Editor e (static_cast<float> (state.range (0)));
    MeterFeeds feeds;
    // The meter reads the same feed that offer() fills below. AttachControl hands its ownership to
    // the context; m stays in use just for its rectangle.
    auto* m = new SignalMeter<2> (IRECT (32, 96, 64, 352), kNoParameter, feeds.input, meterRate,
                                  EDirection::Vertical, qm::design::LevelMeterStyle, {"L", "R"});
    m->setRange (-20.0, 0.0);
    m->setRiseRate (200.0);
    e.g.AttachControl (m, kNoTag, "ThemeGroup");
    for (auto _ : state)
    {
        // Filling the feed can mean 48000 offers, so the clock is stopped for it and the result
        // covers Draw alone.
        state.PauseTiming();
        offer (feeds.input, perDraw);
        state.ResumeTiming();
        e.g.Draw (m->GetRECT());
    }
    state.counters["frames"] = static_cast<double> (perDraw);
}

// 192000 / 60 = 3200 frames for each draw.
const auto steadyShare = static_cast<std::size_t> (meterRate / 60.0);

void registerAll()
{
    // Factories instead of finished controls: each run attaches its control to an editor that will
    // delete it, so a single instance could not serve both scales or repeated runs.
    const std::pair<const char*, Factory> kinds[] = {
        {"button",
         []
         {
             auto* b = new ButtonControl (IRECT (146, 386, 174, 414), kNoParameter, nullptr,
                                          qm::design::ButtonAndSwitchStyle, "bypass");
             b->SetValue (1.0);
             return b;
         }},
        {"switch",
         []
         {
             auto* s = new SwitchControl (IRECT (562, 402, 590, 430), kNoParameter, 1, nullptr,
                                          qm::design::SymbolSwitchStyle, "store default");
             s->setValueStr ("\xEF\x83\x87");
             return s;
         }},
        {"knob",
         []
         {
             return new KnobControl (IRECT (196, 372, 252, 428), 0, nullptr, Style(), "drive",
                                     {225.f, 495.f}, nullptr, 4.0);
         }},
        {"drop-down",
         []
         {
             return new PopupControl (
                 IRECT (560, 392, 688, 408), kNoParameter, modelMenu(), 0, [] (int) {},
                 qm::design::DropDownStyle, "model");
         }},
        {"text",
         []
         {
             return new TextControl (IRECT (560, 424, 688, 440), "latency: 1.3 ms",
                                     qm::design::DefaultValueText, Style());
         }},
        {"line",
         []
         {
             return new LineControl (IRECT (520, 384, 520, 448), Style(),
                                     qm::design::color::Purpose::Grid);
         }},
        {"gain-mode switch",
         []
         {
             return new GainModeSwitch (IRECT (340, 392, 396, 408), kNoParameter, nullptr,
                                        qm::design::GainStageSwitchStyle, "gain mode");
         }},
        {"tab switch",
         []
         {
             // The array length has to match the template argument: three labels for three tabs.
             return new TextMultiSwitchControl<3> (
                 IRECT (168, 56, 424, 88), kNoParameter,
                 std::array<std::string, 3>{"Limiter", "Settings", "About"}, nullptr,
                 qm::design::TabSwitchStyle, "");
         }},
        {"scope slider",
         [] {
             return new ScopeSlider (IRECT (32, 88, 512, 360), 48.f, 1, nullptr, Style(),
                                     "threshold");
         }},
    };
    // make is captured by copy because kinds is local to this function and gone by the time main
    // runs the benchmarks. The Arg values reach drawControl as state.range (0), the scale.
    for (const auto& [name, make] : kinds)
        benchmark::RegisterBenchmark ((std::string ("draw/") + name).c_str(),
                                      [make = make] (benchmark::State& s)
                                      { drawControl (s, make); })
            ->Arg (1)
            ->Arg (2)
            ->Unit (benchmark::kMicrosecond);
    // The meter is registered apart from the table because its feed must be refilled between
    // draws, which a Factory has no means to do.
    benchmark::RegisterBenchmark ("draw/level meter, 1/60 s of frames",
                                  [] (benchmark::State& s) { drawMeter (s, steadyShare); })
        ->Arg (1)
        ->Arg (2)
        ->Unit (benchmark::kMicrosecond);
    benchmark::RegisterBenchmark ("draw/level meter, full feed",
                                  [] (benchmark::State& s) { drawMeter (s, MeterFeeds::capacity); })
        ->Arg (1)
        ->Arg (2)
        ->Unit (benchmark::kMicrosecond);
}
} // namespace

// Written out in place of BENCHMARK_MAIN because registration happens at run time: registerAll()
// must come before RunSpecifiedBenchmarks(), which can run just what is registered by then.
int main (int argc, char** argv)
{
    registerAll();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
