// A theme change recolours every kind of control at the next frame.

#include "ControlFixture.h"

#include "source/control/buttons/ButtonControl.h"
#include "source/control/buttons/SwitchControl.h"
#include "source/control/qmplug_controls/CustomDrawControl.h"
#include "source/control/qmplug_controls/GainModeSwitch.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/IURLControl.h"
#include "source/control/qmplug_controls/KnobControl.h"
#include "source/control/qmplug_controls/LineControl.h"
#include "source/control/qmplug_controls/PopupControl.h"
#include "source/control/qmplug_controls/ScopeSlider.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "source/control/qmplug_controls/TextControl.h"
#include "source/control/qmplug_controls/TextMultiSwitchControl.h"
#include "source/design/Styles.h"

#include <functional>
#include <memory>

using namespace lumenfold::test;
using namespace qm::control;
using qm::design::Style;

// One control of each kind is attached and the same probe table is read twice, first under the
// fixture's palette and then under a dark one. The first pass shows that the probes hit the right
// spots, so the second tells a missed recolouring from a misplaced probe.
TEST_F (ControlFixture, EveryControlTakesTheNewPaletteAtTheNextFrame)
{
    qm::control::DisplayInterface<2> feed{100, {0.0, 0.0}};
    // Reads the colour through getStyle() at each draw. A colour captured here would stay the old
    // one after setColors.
    const auto fill = [] (ControlBase* c, IGraphics& gr)
    { gr.FillRect (c->getStyle().colors.getColor (Purpose::Accent), c->GetRECT()); };

    auto* button = attach (new ButtonControl (IRECT (10, 10, 50, 50), kNoParameter, nullptr,
                                              qm::design::ButtonAndSwitchStyle, "b"));
    button->SetValue (1.0);
    attach (new SwitchControl (IRECT (60, 10, 100, 50), kNoParameter, 1, nullptr,
                               qm::design::SymbolSwitchStyle, ""));
    auto* knob = attach (new KnobControl (IRECT (110, 10, 166, 66), kNoParameter, nullptr, Style(),
                                          "k", {225.f, 495.f}, nullptr, 4.0));
    // The arc spans 225 to 495 degrees and the arc probe sits at 300, clockwise from the top.
    // Value 1 fills the whole span, so that point is covered; a value below about 0.28 would stop
    // short of it.
    knob->SetValue (1.0);
    auto menu = std::make_unique<IPopupMenu> ("m", std::initializer_list<const char*>{"item"});
    attach (new PopupControl (
        IRECT (200, 30, 328, 46), kNoParameter, std::move (menu), 0, [] (int) {},
        qm::design::DropDownStyle, "menu"));
    attach (
        new TextControl (IRECT (350, 10, 450, 30), "text", qm::design::DefaultValueText, Style()));
    attach (new IURLControl (IRECT (350, 40, 500, 60), "link", qm::design::DefaultLabelText,
                             Style(), "https://x.test"));
    attach (new LineControl (IRECT (520, 10, 520, 60), Style(), Purpose::Grid));
    auto* group = attach (new GroupControl (IRECT (540, 10, 560, 30), fill, Style()));
    group->showGroup();
    // The lambda holds fill by reference, so fill must outlive any draw of this control.
    attach (new CustomDrawControl (
        IRECT (570, 10, 590, 30), [&fill] (CustomDrawControl* c, IGraphics& gr) { fill (c, gr); },
        Style()));
    attach (new GainModeSwitch (IRECT (600, 20, 656, 36), kNoParameter, nullptr,
                                qm::design::GainStageSwitchStyle, "g"));
    attach (new TextMultiSwitchControl<3> (IRECT (670, 10, 926, 42), kNoParameter,
                                           {"Limiter", "Settings", "About"}, nullptr,
                                           qm::design::TabSwitchStyle, ""));
    attach (new ScopeSlider (IRECT (32, 100, 512, 360), 48.f, kNoParameter, nullptr, Style(), "s"));
    attach (new SignalMeter<2> (IRECT (950, 100, 982, 356), kNoParameter, feed, 1000.0,
                                EDirection::Vertical, qm::design::LevelMeterStyle, {"L", "R"}));

    struct Probe
    {
        const char* kind;
        // Deferred, so one table serves both passes: the pixel or text is looked up when check
        // runs, not when the table is built.
        std::function<IColor()> read;
        Purpose role;
        // Largest accepted colorDistance from the role's colour; 0 asks for an exact match.
        int tolerance;
    };
    const auto pixel = [this] (float x, float y) { return [this, x, y] { return at (x, y); }; };
    // Finds a text by its string. If it was not drawn, the odd fallback colour makes the probe
    // report a mismatch instead of dereferencing null.
    const auto textColour = [this] (const char* s)
    { return [this, s] { return g.find (s) ? g.find (s)->color : IColor (0, 1, 2, 3); }; };
    // Points follow from the rectangles above. The knob's centre is (138, 38), so its probe lands
    // at about (116.2, 25.4), 25.2 from the centre. The drop-down outline is read right on the top
    // edge, y = 30, with a wide tolerance.
    const Probe probes[] = {
        {"button", pixel (30.f, 30.f), Purpose::Accent, 6},
        {"switch face", pixel (80.f, 17.f), Purpose::Background, 0},
        {"knob arc", pixel (138.f + 25.2f * -0.866f, 38.f - 25.2f * 0.5f), Purpose::Accent, 0},
        {"drop-down outline", pixel (264.f, 30.f), Purpose::Outline, 24},
        {"drop-down arrow", textColour (PopupControl::arrowGlyph), Purpose::Outline, 0},
        {"text", textColour ("text"), Purpose::Text, 0},
        {"link", textColour ("link"), Purpose::Text, 0},
        {"line", pixel (520.f, 30.f), Purpose::Grid, 0},
        {"group", pixel (550.f, 20.f), Purpose::Accent, 0},
        {"custom drawing", pixel (580.f, 20.f), Purpose::Accent, 0},
        {"gain-mode handle", pixel (614.f, 28.f), Purpose::Accent, 0},
        {"tab cell", textColour ("Limiter"), Purpose::AccentStrong, 0},
        {"slider line", pixel (100.f, 351.75f), Purpose::Text, 0},
        {"meter track", pixel (958.f, 200.f), Purpose::Track, 0},
    };
    const auto check = [&] (const Palette& p, const char* when)
    {
        for (const Probe& probe : probes)
            EXPECT_LE (colorDistance (probe.read(), p.getColor (probe.role)), probe.tolerance)
                << probe.kind << " " << when;
    };
    redraw();
    check (palette, "before");

    const Palette dark (0xFF48C4FF, true);
    // The panel gets its colour separately, as a pattern. The unchecked cast relies on control 0
    // being an IPanelControl.
    static_cast<IPanelControl*> (g.GetControl (0))
        ->SetPattern (IPattern (dark.getColor (Purpose::Background)));
    // This cast is unchecked too: whatever joins ThemeGroup must derive from ControlBase.
    g.ForControlInGroup ("ThemeGroup", [&dark] (IControl* c)
                         { static_cast<ControlBase*> (c)->setColors (dark); });
    // Drops the texts recorded by the first draw, otherwise find could return one in the old
    // colour.
    g.texts.clear();
    // The test requests no redraw after setColors, so the controls must have become due for
    // drawing by themselves.
    EXPECT_TRUE (g.OnFrame());
    check (dark, "after");
}
