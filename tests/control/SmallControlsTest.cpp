// Text, link, line, group and custom-draw controls.

#include "ControlFixture.h"
#include "tests/support/RecordingBackend.h"

#include "source/control/qmplug_controls/CustomDrawControl.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/IURLControl.h"
#include "source/control/qmplug_controls/LineControl.h"
#include "source/control/qmplug_controls/TextControl.h"

using namespace lumenfold::test;
using namespace qm::control;
using qm::design::Style;

namespace
{
/** Counts the presses that reach it. */
class Probe : public IControl
{
public:
    using IControl::IControl;
    void Draw (IGraphics&) override {}
    void OnMouseDown (float, float, const IMouseMod&) override { ++downs; }
    // Stays at 0 as long as a control above takes the mouse.
    int downs = 0;
};
} // namespace

TEST_F (ControlFixture, TextControlDrawsItsTextAndLetsClicksThrough)
{
    // Attached first and with the same rectangle, so it lies directly under the text and gets a
    // press only if the text lets it through.
    auto* below = attach (new Probe (IRECT (560, 424, 688, 440)));
    auto* text = attach (new TextControl (IRECT (560, 424, 688, 440), nullptr,
                                          qm::design::DefaultValueText, Style()));
    redraw();
    EXPECT_TRUE (g.texts.empty()) << "a null text draws nothing";

    // Clears the dirty flag left from before, so that a set flag afterwards can come only from
    // setStr(). The same is done again before the repeated text.
    text->SetClean();
    text->setStr ("latency: 0ms");
    EXPECT_TRUE (text->IsDirty());
    redraw();
    ASSERT_NE (g.find ("latency: 0ms"), nullptr);
    EXPECT_EQ (g.find ("latency: 0ms")->bounds, text->GetRECT());
    EXPECT_EQ (g.find ("latency: 0ms")->color, qm::design::DefaultValueText.mFGColor)
        << "the given colour until the first palette change";
    text->SetClean();
    text->setStr ("latency: 0ms");
    EXPECT_FALSE (text->IsDirty()) << "the same text asks for no redraw";

    click (600.f, 432.f);
    EXPECT_EQ (below->downs, 1) << "the text ignores the mouse";
    // A palette change replaces the colour given at construction with the palette's text role.
    text->setColors (qm::design::color::Palette (0xFF48C4FF, true));
    redraw();
    EXPECT_EQ (g.find ("latency: 0ms")->color, COLOR_WHITE) << "the dark palette's text colour";
}

TEST_F (ControlFixture, LinkIsUnderlinedAsWideAsItsTextAndOpensItsAddress)
{
    auto owned = std::make_unique<RecordingBackend>();
    // Taken before ownership moves to the graphics object; the backend itself stays where it is,
    // so the reference remains good for reading lastURL.
    RecordingBackend& backend = *owned;
    g.SetBackend (std::move (owned));
    struct Case
    {
        EAlign align;
        EVAlign valign;
    };
    // As the editor sizes it: the measured width t plus 4 on either side, 18 high.
    IRECT measured;
    const float t = g.MeasureText (qm::design::DefaultLabelText, "Read the manual...", measured);
    // 556 to 564 + t is t + 8 wide, 4 on either side, and 407 to 425 is 18 high.
    const IRECT r (556.f, 407.f, 564.f + t, 425.f);
    for (const Case c : {Case{EAlign::Center, EVAlign::Middle}, Case{EAlign::Near, EVAlign::Middle},
                         Case{EAlign::Center, EVAlign::Top}})
    {
        // A copy, so that changing the alignment does not touch the shared default style.
        IText text = qm::design::DefaultLabelText;
        text.mAlign = c.align;
        text.mVAlign = c.valign;
        auto* link =
            attach (new IURLControl (r, "Read the manual...", text, Style(), "https://x.test/m"));
        IRECT m;
        // The measured box is used as an offset from the alignment point: for centred text m.L and
        // m.R are added to the middle of the rectangle, while left-aligned text starts at r.L and
        // needs just the width. The underline's expected ends follow from that.
        g.MeasureText (text, "Read the manual...", m);
        const float x1 = c.align == EAlign::Near ? r.L : r.MW() + m.L;
        const float x2 = c.align == EAlign::Near ? r.L + m.W() : r.MW() + m.R;
        // At the text's lower edge, kept inside the rectangle.
        const float y =
            std::min (c.valign == EVAlign::Top ? r.T + m.H() : r.MH() + m.B, r.B - 0.5f);
        redraw();
        // The underline: text colour from x1 to x2, nothing just beyond its ends.
        const auto underlined = [&] (float x) {
            // Compares with two colours instead of testing for equality, since a thin line may be
            // blended with the background where it is sampled.
            return nearest (at (x, y - 0.25f), {Purpose::Background, Purpose::Text}) ==
                   Purpose::Text;
        };
        // Samples lie 1 unit inside the ends and 1.5 units outside them, leaving room for softened
        // edges.
        EXPECT_TRUE (underlined (x1 + 1.f));
        EXPECT_TRUE (underlined (0.5f * (x1 + x2)));
        EXPECT_TRUE (underlined (x2 - 1.f));
        EXPECT_FALSE (underlined (x1 - 1.5f));
        EXPECT_FALSE (underlined (x2 + 1.5f));

        g.OnMouseOver (x1 + 2.f, y - 4.f, {});
        EXPECT_EQ (g.GetMouseCursor(), ECursor::HAND);
        redraw();
        EXPECT_EQ (g.find ("Read the manual...")->color, role (Purpose::LinkHover));
        // Leaving has to undo both effects of hovering, the hand cursor and the link colour.
        g.OnMouseOut();
        EXPECT_EQ (g.GetMouseCursor(), ECursor::ARROW);
        redraw();
        EXPECT_EQ (g.find ("Read the manual...")->color, role (Purpose::Text));

        nowMs += 1000.0;
        g.OnMouseDown (x1 + 2.f, y - 4.f, {});
        // The address is opened by the press; the release has not been sent yet. The link also
        // gives up the mouse capture at this point, so it does not depend on that release.
        EXPECT_EQ (backend.lastURL, "https://x.test/m");
        EXPECT_EQ (g.GetCapturedControl(), nullptr) << "the mouse is released";
        g.OnMouseUp (x1 + 2.f, y - 4.f, {});
        // Each round attaches a new link at the same place; without the removal the earlier ones
        // would still draw there and g.find() could return their text.
        g.RemoveControl (link);
    }
}

TEST_F (ControlFixture, LineRunsAcrossItsRectangleInItsRole)
{
    // Left and right are both 520, so the rectangle has no area; the line's thickness has to come
    // from the control and spread around that x.
    auto* vertical =
        attach (new LineControl (IRECT (520, 384, 520, 448), Style(), Purpose::Outline));
    attach (new LineControl (IRECT (528, 192, 960, 192), Style(), Purpose::Outline));
    redraw();
    EXPECT_EQ (at (520.f, 400.f), role (Purpose::Outline)) << "zero width: a vertical line";
    // A thickness of 1 covers 519.5 to 520.5, so this sample is inside and the next one, at 518.5,
    // is outside.
    EXPECT_EQ (at (519.5f, 400.f), role (Purpose::Outline)) << "one unit thick about x = 520";
    EXPECT_EQ (at (518.5f, 400.f), role (Purpose::Background));
    EXPECT_EQ (at (520.f, 449.f), role (Purpose::Background)) << "it ends at the bottom";
    EXPECT_EQ (at (700.f, 191.5f), role (Purpose::Outline)) << "zero height: a horizontal line";
    vertical->setColors (qm::design::color::Palette (0xFF48C4FF, true));
    // A plain frame, not redraw(): the new palette has to reach the screen by way of the frame
    // that follows setColors().
    g.OnFrame();
    EXPECT_EQ (at (520.f, 400.f),
               qm::design::color::Palette (0xFF48C4FF, true).getColor (Purpose::Outline));
}

TEST_F (ControlFixture, GroupShowsAndHidesItsMembersWithFades)
{
    // Covers the whole area and is attached first, so it receives presses that the group and its
    // members let pass.
    auto* below = attach (new Probe (IRECT (0, 0, 1040, 480)));
    // Not attached yet: members can join before the group itself is on screen, and they take on
    // its invisible state as they do.
    auto* group = new GroupControl (IRECT (32, 352, 1008, 480), nullptr, Style());
    std::vector<CustomDrawControl*> members;
    for (int i = 0; i < 2; ++i)
    {
        // Member 0 covers x from 100 to 150 and member 1 from 200 to 250. Each draws with its own
        // blend, which is how a fade becomes visible.
        members.push_back (attach (new CustomDrawControl (
            IRECT (100.f + 100.f * i, 400, 150.f + 100.f * i, 450),
            [] (CustomDrawControl* c, IGraphics& gr)
            { gr.FillRect (COLOR_RED, c->GetRECT(), c->GetBlend()); },
            Style())));
        group->addControl (members.back());
    }
    attach (group);
    EXPECT_TRUE (members[0]->IsHidden()) << "added to an invisible group: hidden";
    EXPECT_EQ (group->GetTargetRECT(), IRECT()) << "the group never takes the mouse";
    // (60, 360) is inside the group's rectangle but clear of both members, so the press tests the
    // group alone.
    click (60.f, 360.f);
    EXPECT_EQ (below->downs, 1) << "a click on the group reaches the control beneath";

    group->showGroup();
    EXPECT_TRUE (group->isVisible());
    // Members are un-hidden at once when showing starts; when hiding, they are hidden only at the
    // end of the fade.
    EXPECT_FALSE (members[1]->IsHidden());
    redraw();
    EXPECT_EQ (at (125.f, 425.f), COLOR_RED) << "the members draw; the group draws nothing";
    EXPECT_EQ (at (60.f, 420.f), role (Purpose::Background));

    group->hideGroup();
    EXPECT_TRUE (group->isVisible()) << "visible until its fade-out ends";
    // 200 ms is enough for the fade-out to finish, and the frame after it lets the group act on
    // that.
    nowMs += 200.0;
    g.OnFrame();
    EXPECT_FALSE (group->isVisible());
    EXPECT_TRUE (members[0]->IsHidden()) << "members leave hit testing";
    EXPECT_FALSE (group->IsHidden()) << "the group stays un-hidden";
    EXPECT_EQ (at (125.f, 425.f), role (Purpose::Background));

    // Hide and at once show again: everything stays shown.
    group->showGroup();
    nowMs += 200.0;
    g.OnFrame();
    // No frame runs between the two calls, so the fade-out is still pending when showing begins.
    // If it were left to finish, its end would hide the members again later.
    group->hideGroup();
    group->showGroup();
    // 20 frames of 16 ms make 320 ms, longer than the 200 ms that completed the fade-out above, so
    // a leftover hide would have shown itself by now.
    for (int i = 0; i < 20; ++i)
    {
        nowMs += 16.0;
        g.OnFrame();
    }
    EXPECT_TRUE (group->isVisible());
    EXPECT_FALSE (members[0]->IsHidden());
    // Being un-hidden is not enough; a weight below 1 would leave the member partly transparent.
    EXPECT_FLOAT_EQ (members[0]->GetBlend()->mWeight, 1.f);

    auto* late = attach (new CustomDrawControl (IRECT (300, 400, 320, 420), nullptr, Style()));
    group->addControl (late);
    // A newcomer takes the group's present state, here visible, just as the first two took the
    // invisible one.
    EXPECT_FALSE (late->IsHidden()) << "added to a visible group: shown";
}

TEST_F (ControlFixture, CustomDrawControlDrawsThroughItsFunction)
{
    // The lambda holds calls and seen by reference, so both must outlive every draw of the
    // control.
    int calls = 0;
    CustomDrawControl* seen = nullptr;
    auto* c = attach (new CustomDrawControl (
        IRECT (0, 0, 1040, 48),
        [&] (CustomDrawControl* self, IGraphics& gr)
        {
            ++calls;
            seen = self;
            gr.FillRect (self->getStyle().colors.getColor (Purpose::Accent), self->GetRECT());
        },
        Style()));
    redraw();
    EXPECT_EQ (calls, 1);
    // The function is handed the control it belongs to, which lets it read the rectangle and style
    // without capturing a pointer.
    EXPECT_EQ (seen, c);
    EXPECT_EQ (at (500.f, 20.f), role (Purpose::Accent));
    attach (new CustomDrawControl (IRECT (0, 100, 10, 110), nullptr, Style()));
    redraw();
    // The second redraw runs the first control's function once more; the control with the null
    // function adds no call.
    EXPECT_EQ (calls, 2) << "an empty function draws nothing and breaks nothing";
}
