/*
 * Builds a picture of the editor's limiter panel from real controls, and supplies what they show:
 * six preset parameters and two synthetic stereo feeds. buildControls loads fonts and logo, then
 * attaches the header, meters, tabs and scope, and last the bottom row, which is also collected in
 * a group. Knobs and scope name their parameters by index, so those indexes must follow the order
 * in SnapshotPlugin's constructor. The meters show what offerFrame puts into the feeds, so the
 * MeterFeeds object must outlive the controls.
 */
#include "tools/lumenfold-snapshot/SnapshotEditor.h"

#include "source/control/buttons/ButtonControl.h"
#include "source/control/qmplug_controls/CustomDrawControl.h"
#include "source/control/qmplug_controls/GainModeSwitch.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/KnobControl.h"
#include "source/control/qmplug_controls/LineControl.h"
#include "source/control/qmplug_controls/PopupControl.h"
#include "source/control/qmplug_controls/ScopeSlider.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "source/control/qmplug_controls/TextControl.h"
#include "source/control/qmplug_controls/TextMultiSwitchControl.h"
#include "source/design/Styles.h"

#include <cmath>
#include <memory>

namespace lumenfold::snapshot
{

using namespace iplug::igraphics;
using namespace qm::control;
using qm::design::Style;
using qm::design::color::Purpose;

// Each parameter is initialised with its range before its value is set. Index 3, "compensate", is
// not set afterwards and stays at its default of 0 dB. The indexes 0 to 5 are the ones
// buildControls passes to the knobs and the scope slider.
SnapshotPlugin::SnapshotPlugin()
    : IEditorDelegate (6)
{
    GetParam (0)->InitGain ("drive", 0.0, -10.0, 20.0, 0.01);
    GetParam (1)->InitGain ("threshold", -1.0, -20.0, 0.0, 0.01);
    GetParam (2)->InitGain ("normalize", -1.0, -20.0, 0.0, 0.01);
    GetParam (3)->InitGain ("compensate", 0.0, -10.0, 20.0, 0.01);
    GetParam (4)->InitDouble ("Sr1:preserve", 50.0, 0.0, 100.0, 0.1, "%");
    GetParam (5)->InitDouble ("Sr1:saturate", 0.0, 0.0, 100.0, 0.1, "%");
    GetParam (0)->Set (6.0);
    GetParam (1)->Set (-6.0);
    GetParam (2)->Set (-1.0);
    GetParam (4)->Set (30.0);
    GetParam (5)->Set (12.5);
}

// Time is derived from frameIndex alone, with no state between calls, so the same index gives the
// same samples. Callers should count up by one from call to call for a continuous signal. Each
// call offers 192000 / 60 = 3200 frames, so 15 calls offer as many frames as a feed's capacity of
// 48000.
void MeterFeeds::offerFrame (int frameIndex)
{
    const auto perFrame = static_cast<int> (meterRate / 60.0);
    constexpr double twoPi = 6.283185307179586;
    for (int i = 0; i < perFrame; ++i)
    {
        // Frame 30 starts at 30 * 3200 / 192000 = 0.5 s, exactly on the second strike.
        const double t = (frameIndex * perFrame + i) / meterRate;
        // A 110 Hz tone struck every half second, the right channel a little softer.
        const double envelope = 0.2 + 0.75 * std::exp (-std::fmod (t, 0.5) * 6.0);
        // The envelope is 0.95 at the strike and falls to about 0.24 just before the next one, so
        // the tone never dies away completely.
        const double x = envelope * std::sin (twoPi * 110.0 * t);
        input.offer ({x, 0.8 * x});
        // The limited output: nothing above half scale (-6 dB).
        const double y = std::clamp (1.2 * x, -0.5, 0.5);
        // At the strike 1.2 * 0.95 = 1.14 is cut to 0.5, and the right channel gets 0.45. Once the
        // envelope drops below about 0.42, roughly 0.2 s after the strike, the tone passes without
        // being cut.
        output.offer ({y, 0.9 * y});
    }
}

namespace
{
// Every control attached below carries this group name, apart from the panel background, so the
// set can be addressed as one group.
constexpr const char* group = "ThemeGroup";

// Returns a new control that the caller must attach; the graphics context owns it from then on.
// The angles give a sweep of 270 degrees.
KnobControl* knob (const IRECT& bounds, int paramIdx, const char* label)
{
    return new KnobControl (bounds, paramIdx, nullptr, Style(), label, {225.f, 495.f}, nullptr,
                            4.0);
}

// The feed is taken by reference and filled later. The rate given here has to be the one at which
// offerFrame produces its samples, or the meter's timing would be off.
SignalMeter<2>* meter (const IRECT& bounds, DisplayInterface<2>& feed)
{
    auto* m = new SignalMeter<2> (bounds, kNoParameter, feed, meterRate, EDirection::Vertical,
                                  qm::design::LevelMeterStyle, {"L", "R"});
    m->setRange (-20.0, 0.0);
    m->setRiseRate (200.0);
    m->setPeakHoldTime (1000.0);
    return m;
}
} // namespace

// Horizontal positions on the right side are measured from w and the bottom row from h, while the
// rest is fixed, so the layout fits only sizes near 1040 x 480. Controls are drawn in the order
// they are attached, which matters where bounds overlap.
void buildControls (IGraphics& g, MeterFeeds& feeds)
{
    const auto& colors = qm::design::color::DefaultColors;
    g.AttachPanelBackground (IPattern (colors.getColor (Purpose::Background)));
    for (const char* font : {"Roboto-Regular", "Montserrat-Medium", "Abel-Regular"})
        g.LoadFont (font, font);
    g.LoadFont ("forkawesome", "forkawesome-webfont");
    g.EnableMouseOver (true);
    const ISVG logo = g.LoadSVG ("QuellmarkLogo.svg", "px", 72.f);
    const auto w = static_cast<float> (g.Width());
    const auto h = static_cast<float> (g.Height());

    const IRECT header (0.f, 0.f, w, 48.f);
    // The callback runs long after this function has returned, so it captures the rectangle, logo
    // and width by value. It reads the colours from the control's style on each draw, so a changed
    // style shows at the next one.
    g.AttachControl (new CustomDrawControl (
                         header,
                         [header, logo, w] (CustomDrawControl* c, IGraphics& gr)
                         {
                             const auto& p = c->getStyle().colors;
                             gr.PathRect (header);
                             gr.PathFill (IPattern::CreateLinearGradient (
                                 header, EDirection::Horizontal,
                                 {{p.getColor (Purpose::Accent), 0.f},
                                  {p.getColor (Purpose::Background), 1.f}}));
                             const IText title (24.f, COLOR_WHITE, "Montserrat-Medium",
                                                EAlign::Near, EVAlign::Middle);
                             gr.DrawText (title, "Lumenfold", header.GetReducedFromLeft (32.f));
                             gr.DrawSVG (logo, IRECT (w - 70.f, 5.f, w - 32.f, 43.f));
                         },
                         Style()),
                     0, group);

    g.AttachControl (meter (IRECT (32.f, 96.f, 64.f, 352.f), feeds.input), 9, group);
    g.AttachControl (meter (IRECT (w - 64.f, 96.f, w - 32.f, 352.f), feeds.output), 10, group);
    g.AttachControl (
        new TextMultiSwitchControl<3> (IRECT (168.f, 56.f, 424.f, 88.f), kNoParameter,
                                       std::array<std::string, 3>{"Limiter", "Settings", "About"},
                                       nullptr, qm::design::TabSwitchStyle, ""),
        1, group);
    // These bounds enclose the input meter at x 32 to 64, so the slider lies above the meter
    // because it is attached later. Parameter 1 is the threshold.
    g.AttachControl (
        new ScopeSlider (IRECT (32.f, 88.f, 512.f, 360.f), 48.f, 1, nullptr, Style(), "threshold"),
        3, group);

    const Style plain;
    // Created before its members so that add() can reach it, but attached only after them. With h
    // = 480 the group covers y 352 to 480.
    auto* limiter = new GroupControl (IRECT (32.f, h - 128.f, w - 32.f, h), nullptr, plain);
    // Attaches a control to the graphics first and then registers it with the limiter group.
    // Controls attached directly, such as the divider line below, do not become members.
    const auto add = [&g, limiter] (ControlBase* c, int tag)
    {
        g.AttachControl (c, tag, group);
        limiter->addControl (c);
    };
    add (new TextControl (IRECT (32.f, h - 76.f, 96.f, h - 52.f), "Limiter",
                          qm::design::TabHeadingText, plain),
         kNoTag);
    g.AttachControl (
        new LineControl (IRECT (w / 2.f, h - 96.f, w / 2.f, h - 32.f), plain, Purpose::Grid),
        kNoTag, group);
    add (knob (IRECT (420.f, h - 108.f, 476.f, h - 52.f), 2, "normalize"), 5);
    auto* gainMode = new GainModeSwitch (IRECT (340.f, h - 88.f, 396.f, h - 72.f), kNoParameter,
                                         nullptr, qm::design::GainStageSwitchStyle, "gain mode");
    // The switch has no parameter behind it, so its value and its text are set by hand and must be
    // kept in agreement.
    gainMode->SetValue (1.0);
    gainMode->setValueStr ("normalize");
    add (gainMode, 4);
    auto* compensate = knob (IRECT (260.f, h - 108.f, 316.f, h - 52.f), 3, "compensate");
    // Half blend dims the compensate knob, in keeping with the switch standing on "normalize".
    compensate->SetBlend (IBlend (EBlend::Default, 0.5f));
    add (compensate, 6);
    add (knob (IRECT (196.f, h - 108.f, 252.f, h - 52.f), 0, "drive"), 2);
    add (new ButtonControl (IRECT (146.f, h - 94.f, 174.f, h - 66.f), kNoParameter, nullptr,
                            qm::design::ButtonAndSwitchStyle, "bypass"),
         7);
    auto menu =
        std::make_unique<IPopupMenu> ("model", std::initializer_list<const char*>{"Sorrel One"});
    menu->AddSeparator();
    // The index -1 appends the entry at the end, and the flag makes it a line that cannot be
    // chosen.
    menu->AddItem ("more limiter models coming soon...", -1, IPopupMenu::Item::kDisabled);
    // The menu's ownership moves into the control, so menu must not be used after this. The
    // callback is empty: choosing an entry triggers nothing here.
    add (new PopupControl (
             IRECT (w - 480.f, h - 88.f, w - 352.f, h - 72.f), kNoParameter, std::move (menu), 0,
             [] (int) {}, qm::design::DropDownStyle, "model"),
         kNoTag);
    add (new TextControl (IRECT (w - 480.f, h - 56.f, w - 352.f, h - 40.f), "latency: 1.3 ms",
                          qm::design::DefaultValueText, plain),
         16);
    add (knob (IRECT (w - 332.f, h - 108.f, w - 276.f, h - 52.f), 4, "preserve"), 17);
    add (knob (IRECT (w - 268.f, h - 108.f, w - 212.f, h - 52.f), 5, "saturate"), 18);
    // Called once all members have been added; a control added to the group later would miss it.
    limiter->showGroup();
    g.AttachControl (limiter, 13, group);

    // Top and bottom are equal, so the rectangle has no height and stands for a horizontal line,
    // from x 528 to 960 at a width of 1040.
    g.AttachControl (
        new LineControl (IRECT (w - 512.f, 192.f, w - 80.f, 192.f), plain, Purpose::Frame), kNoTag,
        group);
}

} // namespace lumenfold::snapshot
