/*
 * Drives ButtonControl and SwitchControl through simulated mouse events and checks their values
 * and the pixels they draw. The control fixture supplies the graphics object, a clock in
 * milliseconds and helpers to click, redraw and sample colours. Drawing tests put a control into a
 * state, redraw, sample, then undo the state before the next case. Behaviour tests click and
 * follow the value, which toggles for the button and steps and wraps for the switch.
 */
#include "ControlFixture.h"

#include "source/control/buttons/ButtonControl.h"
#include "source/control/buttons/SwitchControl.h"
#include "source/design/Styles.h"

#include <functional>

using namespace lumenfold::test;
using qm::control::ButtonControl;
using qm::control::SwitchControl;

namespace
{
struct ButtonTest : ControlFixture
{
    // 40 x 20 bounds: a 20 x 20 face centred at (120, 110), circle radius 10, gradients 20.
    const IRECT bounds{100.f, 100.f, 140.f, 120.f};
    int actions = 0;
    // The initialiser reads bounds, so that member has to stay declared before this one. The
    // button is bound to no parameter; its action only counts calls.
    ButtonControl* button = attach (new ButtonControl (
        bounds, kNoParameter, [this] (IControl*) { ++actions; }, qm::design::ButtonAndSwitchStyle,
        "bypass"));
};
} // namespace

TEST_F (ButtonTest, FaceIsTheCentredSquareAndTheWholeBoundsTakeTheMouse)
{
    // The 20-unit height sets the side of the square, and the 20 units of width left over are
    // split evenly: 110 to 130.
    EXPECT_EQ (button->getControlRect(), IRECT (110.f, 100.f, 130.f, 120.f));
    EXPECT_EQ (button->GetTargetRECT(), bounds);
    click (102.f, 110.f);
    EXPECT_EQ (button->GetValue(), 1.0) << "beside the square, inside the bounds";
    // The value is already 1 from the first click, so a click that did reach the button would
    // toggle it back to 0.
    click (120.f, button->getLabelRect().MH());
    EXPECT_EQ (button->GetValue(), 1.0) << "the label is outside the bounds";
}

TEST_F (ButtonTest, StatesAreDrawnWithTheirGradientsAndOutline)
{
    // Gradient colour at distance d from the centre: it reaches the background at 20 units.
    const auto gradient = [this] (Purpose centre, float d)
    { return mix (role (Purpose::Background), role (centre), d / 20.f); };
    // The gradient helper weights the background by d / 20: at 7.75 units the colour is about 39%
    // background and 61% centre colour. When on and hovered, the accent gradient is further mixed
    // with 63/255, about a quarter, of background.
    const IColor background = role (Purpose::Background);
    const IColor veiled = mix (background, gradient (Purpose::Accent, 0.35f), 63.f / 255.f);
    struct Case
    {
        const char* name;
        std::function<void (ButtonControl&, IGraphics&)> setUp;
        IColor centre;
        IColor at8;
    };
    // The hover and press positions (104, 104) lie left of the square but inside the bounds, so
    // these states must follow the mouse area, not the drawn face. The disabled case expects the
    // same colours as plain on.
    const Case cases[] = {
        {"off", [] (ButtonControl&, IGraphics&) {}, background, background},
        {"on", [] (ButtonControl& b, IGraphics&) { b.SetValue (1.0); },
         gradient (Purpose::Accent, 0.35f), gradient (Purpose::Accent, 7.75f)},
        {"hovered", [] (ButtonControl&, IGraphics& g) { g.OnMouseOver (104.f, 104.f, {}); },
         gradient (Purpose::Hover, 0.35f), gradient (Purpose::Hover, 7.75f)},
        {"on and hovered",
         [] (ButtonControl& b, IGraphics& g)
         {
             b.SetValue (1.0);
             g.OnMouseOver (104.f, 104.f, {});
         },
         veiled, mix (background, gradient (Purpose::Accent, 7.75f), 63.f / 255.f)},
        {"pressed", [] (ButtonControl&, IGraphics& g) { g.OnMouseDown (104.f, 104.f, {}); },
         gradient (Purpose::Pressed, 0.35f), gradient (Purpose::Pressed, 7.75f)},
        {"disabled while on",
         [] (ButtonControl& b, IGraphics&)
         {
             b.SetValue (1.0);
             b.SetDisabled (true);
         },
         gradient (Purpose::Accent, 0.35f), gradient (Purpose::Accent, 7.75f)},
    };
    for (const Case& c : cases)
    {
        c.setUp (*button, g);
        redraw();
        EXPECT_LE (colorDistance (at (120.f, 110.f), c.centre), 6) << c.name;
        EXPECT_LE (colorDistance (at (120.f, 102.f), c.at8), 6) << c.name;
        // 9.6 units from the centre falls on the outline's stroke, where smoothing can blend
        // colours, so the nearer of two roles is tested rather than an exact match.
        EXPECT_EQ (nearest (at (129.6f, 110.f), {Purpose::Outline, Purpose::Background}),
                   Purpose::Outline)
            << c.name << ": outline at radius 10";
        // This point is about 12.7 units from the centre: within the square, beyond the circle of
        // radius 10.
        EXPECT_EQ (at (111.f, 101.f), background) << c.name << ": the corner stays unfilled";
        // Release, leave, enable and reset the value, so that neither a press, a hover nor a
        // toggle leaks into the next case.
        g.OnMouseUp (0.f, 0.f, {});
        g.OnMouseOut();
        button->SetDisabled (false);
        button->SetValue (0.0);
    }
}

TEST_F (ButtonTest, ClicksToggleAndAHalfValueCountsAsOff)
{
    // Drawing and clicking differ at the midpoint: 0.5 looks off, yet the click moves to 0 rather
    // than to 1.
    button->SetValue (0.5);
    redraw();
    EXPECT_EQ (at (120.f, 110.f), role (Purpose::Background)) << "0.5 draws as off";
    click (120.f, 110.f);
    EXPECT_EQ (button->GetValue(), 0.0) << "and a click sets 0";
    EXPECT_EQ (actions, 1);

    // A double click is two clicks: back where it was, the action called twice.
    nowMs += 1000.0;
    // The presses come 100 ms apart. The value goes 0, 1, 0, and the action count rises from 1 to
    // 3, so the second press must not be swallowed as a double click.
    for (int i = 0; i < 2; ++i)
    {
        g.OnMouseDown (120.f, 110.f, {});
        g.OnMouseUp (120.f, 110.f, {});
        nowMs += 100.0;
    }
    EXPECT_EQ (button->GetValue(), 0.0);
    EXPECT_EQ (actions, 3);
    EXPECT_FALSE (button->isPressed());
}

TEST_F (ControlFixture, SwitchStepsThroughItsStatesAndWraps)
{
    struct Case
    {
        int paramIdx;
        int states;
        double start;
        std::vector<double> clicks;
    };
    // With n states the step is 1 / (n - 1): 0.5 for three, 0.25 for five. A single state without
    // a parameter toggles between 0 and 1 like two states. In the last row the parameter's range
    // overrides the state count passed in. A step beyond 1 returns to 0.
    const Case cases[] = {
        {kNoParameter, 1, 0.0, {1.0, 0.0, 1.0}},
        {kNoParameter, 2, 0.0, {1.0, 0.0}},
        {kNoParameter, 3, 0.0, {0.5, 1.0, 0.0}},
        {kNoParameter, 3, 0.6, {0.0}},            // 0.6 + 0.5 = 1.1 wraps
        {6, 1, 0.0, {0.25, 0.5, 0.75, 1.0, 0.0}}, // a parameter of 0..4 makes 5 states
    };
    for (const Case& c : cases)
    {
        auto* s = attach (new SwitchControl (IRECT (200, 200, 228, 228), c.paramIdx, c.states,
                                             nullptr, qm::design::SymbolSwitchStyle, "store"));
        s->SetValue (c.start);
        // The clicks build on one another: an expected value is also the start of the next step.
        for (double expected : c.clicks)
        {
            click (214.f, 214.f);
            EXPECT_DOUBLE_EQ (s->GetValue(), expected) << c.states << " states";
        }
        // The next case uses the same rectangle, so the old switch is taken away before it can
        // catch the clicks.
        g.RemoveControl (s);
    }
}

TEST_F (ControlFixture, SwitchFillsItsFaceAndDrawsItsGlyphInTheMiddle)
{
    // The idle face has the background colour, so a red panel behind it is what makes filled and
    // unfilled areas distinguishable.
    static_cast<IPanelControl*> (g.GetControl (0))->SetPattern (IPattern (COLOR_RED));
    auto* s = attach (new SwitchControl (IRECT (562, 402, 590, 430), kNoParameter, 1, nullptr,
                                         qm::design::SymbolSwitchStyle, "store default"));
    s->setValueStr ("\xEF\x83\x87");
    // Gradients of the full side (28 units) around (576, 416); the sample lies 9.75 units
    // above the centre, clear of the glyph.
    const auto gradient = [this] (Purpose centre)
    { return mix (role (Purpose::Background), role (centre), 9.75f / 28.f); };
    struct Case
    {
        const char* name;
        std::function<void()> setUp;
        IColor face;
    };
    // At 9.75 of 28 units the hover and press gradients have taken on about 35% background.
    const Case cases[] = {
        {"idle", [] {}, role (Purpose::Background)},
        {"hovered", [this] { g.OnMouseOver (576.f, 416.f, {}); }, gradient (Purpose::Hover)},
        {"pressed", [this] { g.OnMouseDown (576.f, 416.f, {}); }, gradient (Purpose::Pressed)},
    };
    for (const Case& c : cases)
    {
        c.setUp();
        redraw();
        EXPECT_LE (colorDistance (at (576.f, 406.f), c.face), 6) << c.name;
        // About 18.4 units from the centre, past the circle's radius of 14, so the panel must show
        // through.
        EXPECT_EQ (at (563.f, 403.f), COLOR_RED) << c.name << ": outside the circle";
        // The glyph is looked up again after each redraw, and the assertion stops the test before
        // a null result is dereferenced.
        const auto* glyph = g.find ("\xEF\x83\x87");
        ASSERT_NE (glyph, nullptr) << c.name;
        EXPECT_EQ (glyph->bounds, s->getControlRect()) << "the glyph is centred on the face";
        // The release happens far from the switch, and together with the mouse-out it clears the
        // press and hover before the next state is drawn.
        g.OnMouseUp (0.f, 0.f, {});
        g.OnMouseOut();
    }
    EXPECT_GT (s->getLabelRect().L, 590.f) << "the label sits right of the switch";
}
