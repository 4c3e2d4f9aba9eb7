/*
 * Tests KnobControl as the user meets it: its geometry, what it paints for each value and state,
 * and how it answers drags, wheel, Alt-clicks, typed text and hover. KnobTest adds a factory for
 * the drive knob and polar pixel lookups to ControlFixture, which supplies the plug-in, the
 * graphics context and the manual clock. Tests attach a knob, send events through the graphics
 * context so that its hit testing takes part, and then read the knob's normalized value, the
 * plug-in parameter or the redrawn pixels.
 */
#include "ControlFixture.h"

#include "source/control/qmplug_controls/KnobControl.h"

#include <cmath>
#include <functional>

using namespace lumenfold::test;
using qm::control::KnobControl;

namespace
{
// Pi / 180, turning degrees into the radians that std::sin and std::cos expect.
constexpr float degrees = 0.017453292519943295f;

struct KnobTest : ControlFixture
{
    // The drive knob of the editor: 56 x 56 around (224, 400).
    const IRECT bounds{196.f, 372.f, 252.f, 428.f};
    // The centre of bounds: (196 + 252) / 2 = 224 and (372 + 428) / 2 = 400.
    static constexpr float cx = 224.f;
    static constexpr float cy = 400.f;
    // Counts runs of the knob's action function, which tells a real user change from an event that
    // had no effect.
    int actions = 0;

    // Returns an unattached knob, so the caller has to attach it to hand over ownership. It sweeps
    // from 225 to 495 degrees, and a drag over the full range takes 4 times the knob's height.
    // Without convert, typed numbers are taken as they are.
    KnobControl* make (int paramIdx, std::function<double (double)> convert = nullptr)
    {
        return new KnobControl (
            bounds, paramIdx, [this] (IControl*) { ++actions; }, qm::design::Style(), "drive",
            {225.f, 495.f}, convert, 4.0);
    }
    /** The pixel at angle (degrees, 0 up, clockwise) and radius around the knob's centre. */
    IColor polar (float angle, float radius) const
    {
        // Angle 0 points up and y grows downwards, hence the minus before the cosine. Angle 90 at
        // radius 14 is the point (238, 400); angles past 360 wrap, so 450 means 90.
        return at (cx + radius * std::sin (angle * degrees),
                   cy - radius * std::cos (angle * degrees));
    }
    // Matching the nearest role instead of an exact colour tolerates antialiasing.
    Purpose rolePolar (float angle, float radius) const
    {
        return nearest (polar (angle, radius),
                        {Purpose::Background, Purpose::Accent, Purpose::Outline, Purpose::Grid,
                         Purpose::Hover, Purpose::Pressed});
    }
};
} // namespace

TEST_F (KnobTest, GeometryOfA56UnitKnob)
{
    KnobControl* knob = make (kNoParameter);
    // Half of 56 is 28; the inner radius is half of that and the track width a fifth of it.
    EXPECT_FLOAT_EQ (knob->getRadius(), 28.f);
    EXPECT_FLOAT_EQ (knob->getInnerRadius(), 14.f);
    EXPECT_FLOAT_EQ (knob->getTrackWidth(), 5.6f);
    EXPECT_EQ (knob->GetRECT(), bounds) << "the square before the fields are attached";
    attach (knob);
    EXPECT_EQ (knob->GetTargetRECT(), knob->GetRECT()) << "label and value take the mouse too";
    EXPECT_GT (knob->GetRECT().B, knob->getValueRect().B - 0.01f);
    // The angle grows linearly over 270 degrees: 225 + 0.5 * 270 = 360, which is straight up.
    EXPECT_FLOAT_EQ (knob->angleOf (0.0), 225.f);
    EXPECT_FLOAT_EQ (knob->angleOf (0.5), 360.f);
    EXPECT_FLOAT_EQ (knob->angleOf (1.0), 495.f);
}

TEST_F (KnobTest, ArcPointerTrackAndDiscShowTheValueAndState)
{
    KnobControl* knob = attach (make (0)); // "drive": default 0 dB of -10..20 dB
    // 0 dB within -10 to 20 dB is (0 + 10) / 30 = 1/3.
    EXPECT_NEAR (knob->GetValue(), 1.0 / 3.0, 1e-9) << "takes the parameter's value";
    const Purpose bg = Purpose::Background;
    const Purpose accent = Purpose::Accent;
    const Purpose outline = Purpose::Outline;
    struct Case
    {
        const char* name;
        double value;
        Purpose arcAt300; // value arc, centre radius 25.2
        Purpose arcAt450;
        Purpose pointerAt315; // radius 18
        Purpose pointerAt135;
    };
    // The default value 1/3 lies at 225 + 90 = 315 degrees, so the arc covers 300 but not 450 and
    // the pointer stands at 315. The maximum ends at 495, which is 135 on the circle.
    const Case cases[] = {
        // The grid-coloured tick at the end angle lies under the pointer at 135 degrees.
        {"minimum", 0.0, bg, bg, bg, Purpose::Grid},
        {"default", 1.0 / 3.0, accent, bg, outline, Purpose::Grid},
        {"maximum", 1.0, accent, accent, bg, outline},
    };
    for (const Case& c : cases)
    {
        knob->SetValue (c.value);
        redraw();
        EXPECT_EQ (rolePolar (300.f, 25.2f), c.arcAt300) << c.name;
        EXPECT_EQ (rolePolar (450.f, 25.2f), c.arcAt450) << c.name;
        EXPECT_EQ (rolePolar (315.f, 18.f), c.pointerAt315) << c.name;
        EXPECT_EQ (rolePolar (135.f, 18.f), c.pointerAt135) << c.name;
        // 180 degrees lies in the gap between 495 and 585 (225 + 360), so the full track circle
        // shows there without the range arc over it.
        EXPECT_EQ (rolePolar (180.f, 22.4f), Purpose::Grid) << c.name << ": track circle";
        EXPECT_EQ (rolePolar (0.f, 22.4f), outline) << c.name << ": range arc";
        EXPECT_EQ (rolePolar (90.f, 14.f), outline) << c.name << ": centre disc";
        EXPECT_EQ (rolePolar (0.f, 30.f), bg) << c.name << ": nothing beyond R";
    }
    // The last redraw had the knob at its maximum. SetValue moves the knob alone, so the parameter
    // and its text remain at 0 dB.
    ASSERT_NE (g.find ("0.00 dB"), nullptr) << "the value text shows the parameter";

    // The centre disc: hover, press; disabled and dimmed draw at a fraction of the weight.
    knob->SetValue (1.0 / 3.0);
    g.OnMouseOver (cx, cy, {});
    redraw();
    EXPECT_EQ (rolePolar (0.f, 0.5f), Purpose::Hover);
    g.OnMouseDown (cx, cy, {});
    redraw();
    EXPECT_EQ (rolePolar (0.f, 0.5f), Purpose::Pressed);
    g.OnMouseUp (cx, cy, {});
    // Disabling halves the weight and multiplies with the blend: 0.5 * 0.5 = 0.25 in the last
    // case. The sampled point is on the value arc, so the expected colour is accent mixed over
    // background.
    for (const auto& [disabled, weight, expected] :
         {std::tuple{true, 1.f, 0.5f}, {false, 0.5f, 0.5f}, {true, 0.5f, 0.25f}})
    {
        knob->SetDisabled (disabled);
        knob->SetBlend (IBlend (EBlend::Default, weight));
        redraw();
        EXPECT_LE (colorDistance (polar (300.f, 25.2f), mix (role (accent), role (bg), expected)),
                   6)
            << "disabled " << disabled << ", weight " << weight;
    }
}

TEST_F (KnobTest, DragWheelAndShiftMoveByTheirSteps)
{
    KnobControl* knob = attach (make (kNoParameter));
    // Read after attaching, because the height that scales a drag includes label and value field.
    const float height = knob->GetTargetRECT().H();
    struct Case
    {
        const char* name;
        std::function<void()> act;
        double delta;
    };
    // A left press with Shift held, which makes drags and wheel steps ten times finer.
    const IMouseMod shift (true, false, true);
    const Case cases[] = {
        {"drag 10 up", [&] { drag (cx, cy, -10.f); }, 10.0 / (height * 4.0)},
        {"drag 10 down", [&] { drag (cx, cy, 10.f); }, -10.0 / (height * 4.0)},
        {"shift-drag 10 up", [&] { drag (cx, cy, -10.f, shift); }, 1.0 / (height * 4.0)},
        {"wheel notch up", [&] { g.OnMouseWheel (cx, cy, {}, 1.f); }, 0.01},
        {"wheel notch down", [&] { g.OnMouseWheel (cx, cy, {}, -1.f); }, -0.01},
        {"shift wheel notch", [&] { g.OnMouseWheel (cx, cy, shift, 1.f); }, 0.001},
        {"wheel over the label", [&] { g.OnMouseWheel (cx, knob->getLabelRect().MH(), {}, 1.f); },
         0.01},
        {"drag from the label", [&] { drag (cx, knob->getLabelRect().MH(), -10.f); }, 0.0},
    };
    for (const Case& c : cases)
    {
        knob->SetValue (0.5);
        const int before = actions;
        // A drag arrives in one-unit steps and may run the action several times, so the check asks
        // whether the count rose, not by how much. The drag from the label must not run it at all.
        c.act();
        EXPECT_NEAR (knob->GetValue(), 0.5 + c.delta, 1e-6) << c.name;
        EXPECT_EQ (actions > before, c.delta != 0.0) << c.name;
    }
    // 0.995 + 0.01 would be 1.005, just past the end of the range.
    knob->SetValue (0.995);
    g.OnMouseWheel (cx, cy, {}, 1.f);
    EXPECT_DOUBLE_EQ (knob->GetValue(), 1.0) << "clamped at the end";
}

TEST_F (KnobTest, AltClickResetsThroughTheHandlerAndADoubleClickIsASecondClick)
{
    KnobControl* knob = attach (make (1)); // "threshold", default -1 dB
    const IMouseMod alt (true, false, false, false, true);
    knob->SetValue (0.2);
    nowMs += 1000.0;
    g.OnMouseDown (cx, cy, alt);
    // With no handler registered the knob treats Alt as an ordinary press, so the click must leave
    // 0.2 unchanged.
    EXPECT_TRUE (knob->isPressed()) << "no handler: an Alt-click is a plain click";
    g.OnMouseUp (cx, cy, alt);
    EXPECT_DOUBLE_EQ (knob->GetValue(), 0.2);

    knob->registerResetHandler ([knob] { knob->SetValueToDefault (0); });
    nowMs += 1000.0;
    g.OnMouseDown (cx, cy, alt);
    EXPECT_FALSE (knob->isPressed()) << "a reset starts no drag";
    // This drag would move the value if the reset had also started a press. The value stays at (-1
    // + 20) / 20 = 0.95.
    g.OnMouseDrag (cx, cy - 20.f, 0.f, -20.f, alt);
    g.OnMouseUp (cx, cy - 20.f, alt);
    EXPECT_DOUBLE_EQ (plugin.value (1), -1.0);
    EXPECT_DOUBLE_EQ (knob->GetValue(), 0.95);

    // Two presses in quick succession: the second one presses again, nothing resets.
    knob->SetValue (0.3);
    nowMs += 1000.0;
    g.OnMouseDown (cx, cy, {});
    g.OnMouseUp (cx, cy, {});
    // A gap of 100 ms instead of the usual 1000 brings the presses close enough to count as a
    // double click.
    nowMs += 100.0;
    g.OnMouseDown (cx, cy, {});
    EXPECT_TRUE (knob->isPressed());
    g.OnMouseDrag (cx, cy - 4.f, 0.f, -4.f, {});
    g.OnMouseUp (cx, cy - 4.f, {});
    EXPECT_GT (knob->GetValue(), 0.3) << "the second press drags";
}

TEST_F (KnobTest, TypedTextSetsTheLinkedParameter)
{
    KnobControl* knob = attach (make (1)); // "threshold" at -1 dB
    const IRECT v = knob->getValueRect();
    struct Case
    {
        const char* typed;
        int finish;
        double expectedDb;
    };
    // The order matters, because a case without effect expects the value left by the one before:
    // "loud" and the escaped "-12" both keep the -6 dB set by "-6 dB".
    const Case cases[] = {
        {"-3.5", kVK_RETURN, -3.5}, {"-6 dB", kVK_RETURN, -6.0},
        {"loud", kVK_RETURN, -6.0}, // letters change nothing
        {"-12", kVK_ESCAPE, -6.0},  // Escape leaves the value
        {"-40", kVK_RETURN, -20.0}, // clamped to the range
    };
    for (const Case& c : cases)
    {
        click (v.MW(), v.MH());
        ASSERT_EQ (g.GetControlInTextEntry(), knob) << c.typed;
        type (c.typed);
        key (c.finish);
        EXPECT_EQ (g.GetControlInTextEntry(), nullptr);
        EXPECT_NEAR (plugin.value (1), c.expectedDb, 1e-9) << c.typed;
        // The knob follows the parameter in normalized form: -3.5 dB is 16.5 / 20 = 0.825.
        EXPECT_NEAR (knob->GetValue(), (c.expectedDb + 20.0) / 20.0, 1e-9) << c.typed;
    }
    // The last case clamped the parameter to -20 dB, and the field opens with that number.
    click (v.MW(), v.MH());
    EXPECT_EQ (g.GetTextEntryString(), "-20.00") << "prefilled with the number, no unit";
    key (kVK_ESCAPE);
}

TEST_F (KnobTest, TypedTextOfAnUnlinkedKnobGoesThroughItsConversion)
{
    struct Case
    {
        bool convert;
        const char* typed;
        double expected;
    };
    // The knob starts at 0.25, so rejected input is recognised by that value. "7" is a valid
    // number and clamps to 1, while "nan" and "1e999", which overflows a double, are refused. With
    // conversion, "5 units" passes 5 on and gives 5 / 10 = 0.5.
    const Case cases[] = {
        {false, "0.5", 0.5},  {false, "abc", 0.25},   {false, "7", 1.0},
        {false, "nan", 0.25}, {false, "1e999", 0.25}, {true, "5 units", 0.5},
    };
    for (const Case& c : cases)
    {
        std::function<double (double)> convert;
        if (c.convert)
            convert = [] (double x) { return x / 10.0; };
        KnobControl* knob = attach (make (kNoParameter, convert));
        knob->SetValue (0.25);
        const IRECT v = knob->getValueRect();
        click (v.MW(), v.MH());
        ASSERT_EQ (g.GetControlInTextEntry(), knob);
        type (c.typed);
        key (kVK_RETURN);
        EXPECT_DOUBLE_EQ (knob->GetValue(), c.expected) << c.typed;
        // The next knob uses the same bounds, so this one is removed to keep the cases apart.
        g.RemoveControl (knob);
    }
}

TEST_F (KnobTest, HoverAndClicksDependOnTheSubArea)
{
    KnobControl* knob = attach (make (1));
    struct Case
    {
        const char* name;
        IRECT area;
        bool hovers;
        ECursor cursor;
        bool presses;
        bool opensField;
    };
    // The knob comes first so that moving on to the label must switch the hover off again,
    // although the mouse never leaves the control.
    const Case cases[] = {
        {"knob", knob->getControlRect(), true, ECursor::ARROW, true, false},
        {"label", knob->getLabelRect(), false, ECursor::ARROW, false, false},
        {"value", knob->getValueRect(), false, ECursor::IBEAM, false, true},
    };
    for (const Case& c : cases)
    {
        const float x = c.area.MW();
        const float y = c.area.MH();
        g.OnMouseOver (x, y, {});
        EXPECT_EQ (knob->GetMouseIsOver(), c.hovers) << c.name;
        EXPECT_EQ (g.GetMouseCursor(), c.cursor) << c.name;
        nowMs += 1000.0;
        g.OnMouseDown (x, y, {});
        EXPECT_EQ (knob->isPressed(), c.presses) << c.name;
        EXPECT_EQ (g.GetControlInTextEntry() == knob, c.opensField) << c.name;
        g.OnMouseUp (x, y, {});
        // Closes the field that the value case opens, so no text entry is left when the loop ends.
        g.DismissTextEntry();
    }
    g.OnMouseOut();
    EXPECT_FALSE (knob->GetMouseIsOver());
}
