/*
 * Drives a vertical slider with mouse, keyboard and host values, and checks its geometry, its
 * pixels and the parameter it is linked to. A value v puts the handle's centre at 352 - 256 * v,
 * and the line and both texts follow that height. Dragging turns pointer height back into a value,
 * while text entry and host automation come in through the parameter. A second control lies under
 * the slider and counts presses, which shows whether the slider lets the mouse through.
 */
#include "ControlFixture.h"

#include "source/control/qmplug_controls/ScopeSlider.h"

using namespace lumenfold::test;
using qm::control::ScopeSlider;

namespace
{
/** Counts the presses that reach it. */
class Beneath : public IControl
{
public:
    using IControl::IControl;
    void Draw (IGraphics&) override {}
    void OnMouseDown (float, float, const IMouseMod&) override { ++downs; }
    int downs = 0;
};

// Members initialise in declaration order: beneath is attached first and so lies under the slider,
// and actions is zero before the slider receives the callback that increments it.
struct SliderTest : ControlFixture
{
    // The threshold slider of the editor, over meter and oscilloscope.
    Beneath* beneath = attach (new Beneath (IRECT (80, 96, 512, 352)));
    int actions = 0;
    ScopeSlider* slider = attach (new ScopeSlider (
        IRECT (32, 88, 512, 360), 48.f, 1, [this] (IControl*) { ++actions; }, qm::design::Style(),
        "threshold"));
};
} // namespace

TEST_F (SliderTest, HandleLineAndTextsFollowTheValue)
{
    // The bounds run from 88 to 360; 8 units at each end, half the handle's height of 16, are kept
    // free so that the handle stays inside at both extremes. That leaves 256 units of travel.
    EXPECT_EQ (slider->getTrackRect(), IRECT (32, 96, 512, 352));
    // The range is -20 to 0 dB, so -1 dB gives 19 / 20 = 0.95.
    EXPECT_DOUBLE_EQ (slider->GetValue(), 0.95) << "takes the parameter's -1 dB";
    struct Case
    {
        double value;
        IRECT handle;
        float lineY;
        IRECT label;
        IRECT valueText;
    };
    // Handle centres are 352, 224 and 96. The 18-high text band hangs below the centre at 0.5 and
    // 1.0 but stands above it at 0.0, from 334 to 352, where it would otherwise leave the track.
    const Case cases[] = {
        {0.0, {448, 344, 496, 360}, 352.f, {288, 334, 352, 352}, {352, 334, 416, 352}},
        {0.5, {448, 216, 496, 232}, 224.f, {288, 224, 352, 242}, {352, 224, 416, 242}},
        {1.0, {448, 88, 496, 104}, 96.f, {288, 96, 352, 114}, {352, 96, 416, 114}},
    };
    for (const Case& c : cases)
    {
        // Parameter and slider get the same value, so the handle and the shown decibels agree
        // whichever of the two each is taken from.
        plugin.GetParam (1)->SetNormalized (c.value);
        slider->SetValue (c.value);
        EXPECT_EQ (slider->getControlRect(), c.handle) << c.value;
        EXPECT_EQ (slider->getLabelRect(), c.label) << c.value;
        EXPECT_EQ (slider->getValueRect(), c.valueText) << c.value;
        redraw();
        // The line in the text colour across the track, at the value's height.
        for (float x : {40.f, 200.f, 440.f})
            EXPECT_EQ (nearest (at (x, c.lineY - 0.25f), {Purpose::Background, Purpose::Text}),
                       Purpose::Text)
                << c.value << " at x = " << x;
        // Two units above the line's height the background is back, which bounds the thickness of
        // the line.
        EXPECT_EQ (at (200.f, c.lineY - 2.f), role (Purpose::Background)) << c.value;
        // The handle: its fill, and its outline in the text colour.
        EXPECT_EQ (at (472.f, c.handle.MH()), role (Purpose::Background)) << c.value;
        EXPECT_EQ (nearest (at (472.f, c.handle.T + 0.1f), {Purpose::Background, Purpose::Text}),
                   Purpose::Text)
            << c.value;
        EXPECT_NE (g.find ("threshold"), nullptr);
        const char* shown = c.value == 0.0 ? "-20.00 dB" : c.value == 0.5 ? "-10.00 dB" : "0.00 dB";
        EXPECT_NE (g.find (shown), nullptr) << c.value;
    }

    // The text band turns at one half: below the handle's centre from 0.5 on, above before.
    slider->SetValue (0.5);
    // At 0.5 the centre is 224 and the band starts there; at 0.49 it is 226.56 and the band ends
    // there.
    EXPECT_FLOAT_EQ (slider->getLabelRect().T, slider->getControlRect().MH());
    slider->SetValue (0.49);
    EXPECT_FLOAT_EQ (slider->getLabelRect().B, slider->getControlRect().MH());
}

TEST_F (SliderTest, HoverAndPressColourTheHandle)
{
    slider->SetValue (0.5);
    const IRECT h = slider->getControlRect();
    g.OnMouseOver (h.MW(), h.MH(), {});
    redraw();
    EXPECT_EQ (at (h.MW(), h.MH()), role (Purpose::Hover));
    // The value text belongs to the slider but does not count as hovering; it switches the cursor
    // to the text-entry shape instead.
    g.OnMouseOver (slider->getValueRect().MW(), slider->getValueRect().MH(), {});
    EXPECT_FALSE (slider->GetMouseIsOver()) << "hover only over the handle";
    EXPECT_EQ (g.GetMouseCursor(), ECursor::IBEAM);
    g.OnMouseDown (h.MW(), h.MH(), {});
    redraw();
    EXPECT_EQ (at (h.MW(), h.MH()), role (Purpose::Pressed));
    g.OnMouseUp (h.MW(), h.MH(), {});
}

TEST_F (SliderTest, DragKeepsTheGrabOffsetAndStopsAtTheEnds)
{
    slider->SetValue (0.5);
    const float centre = slider->getControlRect().MH(); // 224
    nowMs += 1000.0;
    g.OnMouseDown (470.f, centre + 3.f, {});
    // The press lands 3 units below the centre and that distance is kept. With the pointer at 224
    // - 47 = 177 the centre goes to 174, so the value is 0.5 + 50 / 256 = 0.695, or about -6.09
    // dB.
    EXPECT_FLOAT_EQ (slider->getGrabOffset(), 3.f);
    g.OnMouseDrag (470.f, centre - 47.f, 0.f, -50.f, {});
    EXPECT_FLOAT_EQ (slider->getControlRect().MH(), centre - 50.f) << "3 below the pointer";
    EXPECT_NEAR (plugin.value (1), -20.0 + 20.0 * (0.5 + 50.0 / 256.0), 0.01);
    // Pointer heights of 20 and 470 would put the centre outside 96 to 352, so the value is
    // clamped to 1 and then to 0.
    g.OnMouseDrag (470.f, 20.f, 0.f, -200.f, {});
    EXPECT_DOUBLE_EQ (slider->GetValue(), 1.0);
    g.OnMouseDrag (470.f, 470.f, 0.f, 450.f, {});
    EXPECT_DOUBLE_EQ (slider->GetValue(), 0.0);
    g.OnMouseUp (470.f, 470.f, {});
    EXPECT_GT (actions, 0);

    // A drag that starts beside the handle, or on the value text, changes nothing.
    for (float y : {300.f, slider->getValueRect().MH()})
    {
        // The value is 0 here, so the handle covers x from 448 to 496. Both drags start at x =
        // 384, left of it, one of them on the value text.
        const double before = slider->GetValue();
        drag (slider->getValueRect().MW(), y, -30.f);
        EXPECT_DOUBLE_EQ (slider->GetValue(), before);
        // Closes an entry that the press on the value text may have opened, so it cannot affect
        // what follows.
        g.DismissTextEntry();
    }
    EXPECT_EQ (beneath->downs, 0) << "the displays beneath never get the mouse";
}

TEST_F (SliderTest, AltClickResetsAndTheSamePressCanDragOn)
{
    // Alt-click reaches the slider's reset handler, and this one restores the parameter's default,
    // -1 dB.
    slider->registerResetHandler ([this] { slider->SetValueToDefault (0); });
    slider->SetValue (0.95);
    // Taken at 0.95, where the centre is 108.8. At 0.2 it is 300.8, so the press below misses the
    // handle unless the reset runs before the grab is decided.
    const IRECT atDefault = slider->getControlRect();
    slider->SetValue (0.2);
    const IMouseMod alt (true, false, false, false, true);
    nowMs += 1000.0;
    // Press where the handle will be after the reset.
    g.OnMouseDown (atDefault.MW(), atDefault.MH(), alt);
    EXPECT_DOUBLE_EQ (plugin.value (1), -1.0);
    EXPECT_TRUE (slider->isPressed()) << "the reset handle lies under the pointer";
    // The grab is at the centre, so 25.6 units down are 25.6 / 256 = 0.1 of the range: 0.95
    // becomes 0.85.
    g.OnMouseDrag (atDefault.MW(), atDefault.MH() + 25.6f, 0.f, 25.6f, alt);
    EXPECT_NEAR (slider->GetValue(), 0.85, 1e-6);
    g.OnMouseUp (atDefault.MW(), atDefault.MH() + 25.6f, alt);

    // Host automation moves the handle without an action.
    const int before = actions;
    g.SendParameterValueFromDelegate (1, 0.0);
    EXPECT_EQ (slider->getControlRect(), IRECT (448, 344, 496, 360));
    EXPECT_EQ (actions, before);
}

TEST_F (SliderTest, TypedTextSetsTheParameterAndAnUnlinkedSliderIgnoresIt)
{
    plugin.GetParam (1)->Set (-10.0);
    slider->SetValue (0.5);
    click (slider->getValueRect().MW(), slider->getValueRect().MH());
    ASSERT_EQ (g.GetControlInTextEntry(), slider);
    // The entry opens with the bare number, without the "dB" that the drawn text carries.
    EXPECT_EQ (g.GetTextEntryString(), "-10.00");
    type ("-4.5");
    key (kVK_RETURN);
    EXPECT_DOUBLE_EQ (plugin.value (1), -4.5);
    // -4.5 dB is 15.5 / 20 = 0.775 of the range, which puts the centre at 153.6.
    EXPECT_FLOAT_EQ (slider->getControlRect().MH(), 352.f - 256.f * 0.775f);

    // Without a parameter the entry still opens, showing the string set by hand, but the typed
    // number has nowhere to go and the value stays at 0.3.
    auto* free = attach (new ScopeSlider (IRECT (600, 88, 1000, 360), 48.f, kNoParameter, nullptr,
                                          qm::design::Style(), "free"));
    free->setValueStr ("abc");
    free->SetValue (0.3);
    click (free->getValueRect().MW(), free->getValueRect().MH());
    ASSERT_EQ (g.GetControlInTextEntry(), free);
    EXPECT_EQ (g.GetTextEntryString(), "abc");
    type ("0.9");
    key (kVK_RETURN);
    EXPECT_DOUBLE_EQ (free->GetValue(), 0.3);
}
