// The gain-mode switch and the tab switch.

#include "ControlFixture.h"

#include "source/control/qmplug_controls/GainModeSwitch.h"
#include "source/control/qmplug_controls/TextMultiSwitchControl.h"
#include "source/design/Styles.h"

#include <array>

using namespace lumenfold::test;
using qm::control::GainModeSwitch;
using Tabs = qm::control::TextMultiSwitchControl<3>;

TEST_F (ControlFixture, GainModeSwitchGeometry)
{
    struct Case
    {
        IRECT bounds;
        IRECT pill;
        IRECT off;
        IRECT on;
    };
    // Each handle position is 27 by 15: 28 by 16 less half a unit on every side. With 56 units the
    // two ends sit side by side. With 40 the left one ends at 100.5 + 27 = 127.5 and the right one
    // starts at 139.5 - 27 = 112.5, so they share 15 units.
    const Case cases[] = {
        {{340, 392, 396, 408},
         {340, 392, 396, 408},
         {340.5f, 392.5f, 367.5f, 407.5f},
         {368.5f, 392.5f, 395.5f, 407.5f}},
        // Higher bounds keep a 16-high pill, centred.
        {{340, 380, 396, 420},
         {340, 392, 396, 408},
         {340.5f, 392.5f, 367.5f, 407.5f},
         {368.5f, 392.5f, 395.5f, 407.5f}},
        // Narrower than 56: the two ends overlap.
        {{100, 100, 140, 116},
         {100, 100, 140, 116},
         {100.5f, 100.5f, 127.5f, 115.5f},
         {112.5f, 100.5f, 139.5f, 115.5f}},
    };
    for (const Case& c : cases)
    {
        // Never attached: the geometry follows from the constructor's bounds alone.
        GainModeSwitch s (c.bounds, kNoParameter, nullptr, qm::design::GainStageSwitchStyle, "");
        EXPECT_EQ (s.getControlRect(), c.pill);
        EXPECT_EQ (s.getOffRect(), c.off);
        EXPECT_EQ (s.getOnRect(), c.on);
        // Clicks count in the full bounds, so in the second case the space above and below the
        // pill, 380 to 392 and 408 to 420, still works the switch.
        EXPECT_EQ (s.GetTargetRECT(), c.bounds);
    }
}

TEST_F (ControlFixture, GainModeSwitchDrawsItsHandleAtTheEndOfItsValue)
{
    int actions = 0;
    auto* s = attach (new GainModeSwitch (
        IRECT (340, 392, 396, 408), kNoParameter, [&] (IControl*) { ++actions; },
        qm::design::GainStageSwitchStyle, "gain mode"));
    s->setValueStr ("compensate");
    const IColor accent = role (Purpose::Accent);
    // About a quarter of the accent over the background (63 / 255 = 0.247); hovering and pressing
    // are expected to look alike.
    const IColor lighter = mix (role (Purpose::Background), accent, 63.f / 255.f);
    const IColor background = role (Purpose::Background);
    struct Case
    {
        const char* name;
        double value;
        bool hover;
        bool press;
        IColor left;  // centre of the left end
        IColor right; // centre of the right end
    };
    const Case cases[] = {
        {"off", 0.0, false, false, accent, background},
        {"on", 1.0, false, false, background, accent},
        {"half counts as on", 0.5, false, false, background, accent},
        {"hovered", 0.0, true, false, lighter, background},
        {"pressed", 0.0, false, true, lighter, background},
    };
    for (const Case& c : cases)
    {
        s->SetValue (c.value);
        if (c.hover)
            g.OnMouseOver (368.f, 400.f, {});
        if (c.press)
        {
            g.OnMouseDown (368.f, 400.f, {});
            // Puts the case's value back in case the press changed it, so the handle is drawn at
            // the expected end while the button is still held.
            s->SetValue (c.value);
        }
        redraw();
        // 354 is the middle of 340.5 to 367.5 and 382 the middle of 368.5 to 395.5, the two handle
        // positions.
        EXPECT_LE (colorDistance (at (354.f, 400.f), c.left), 4) << c.name;
        EXPECT_LE (colorDistance (at (382.f, 400.f), c.right), 4) << c.name;
        EXPECT_EQ (nearest (at (368.f, 392.f), {Purpose::Background, Purpose::Frame}),
                   Purpose::Frame)
            << c.name << ": track";
        // Releases and leaves after each case, so neither a held button nor a hover carries over
        // into the next one.
        g.OnMouseUp (0.f, 0.f, {});
        g.OnMouseOut();
        nowMs += 1000.0;
    }
    ASSERT_NE (g.find ("compensate"), nullptr);
    EXPECT_GE (g.find ("compensate")->bounds.T, s->getLabelRect().B) << "value below the label";

    s->SetValue (0.5);
    // The pressed case above may have called the action too, so the click is judged by the
    // difference.
    const int before = actions;
    click (368.f, 400.f);
    EXPECT_EQ (s->GetValue(), 0.0) << "0.5 counts as on: a click sets 0";
    EXPECT_EQ (actions, before + 1);
    EXPECT_EQ (s->getHandleRect(), s->getOffRect());
}

TEST_F (ControlFixture, TabSwitchSelectsACellPerClickAndColoursItsTexts)
{
    std::vector<int> seen;
    // Declared before the control is built because the action reads it by reference. It is set
    // only when attach() returns, so the action must not run before then.
    Tabs* tabs = nullptr;
    tabs = attach (new Tabs (
        IRECT (168, 56, 424, 88), kNoParameter,
        std::array<std::string, 3>{"Limiter", "Settings", "About"},
        [&] (IControl*) { seen.push_back (tabs->getSelectedIndex()); }, qm::design::TabSwitchStyle,
        ""));
    const auto& cells = tabs->getCells();
    ASSERT_EQ (cells.size(), 3u);
    // Three equal cells of 256 / 3 = 85.33 units.
    EXPECT_FLOAT_EQ (cells[1].L, 168.f + 256.f / 3.f);
    const char* names[] = {"Limiter", "Settings", "About"};
    const auto colourOf = [this, &names] (int i) { return g.find (names[i])->color; };
    for (int selected : {0, 1, 2})
    {
        click (cells[static_cast<std::size_t> (selected)].MW(), 72.f);
        // Takes the pointer off the cell first, since a hovered cell is drawn in another colour.
        g.OnMouseOut();
        redraw();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (colourOf (i),
                       role (i == selected ? Purpose::AccentStrong : Purpose::TextInactive))
                << "cell " << i << " with " << selected << " selected";
        // Three cells spread over 0 to 1 in steps of 1 / 2: values 0, 0.5 and 1.
        EXPECT_DOUBLE_EQ (tabs->GetValue(), 0.5 * selected);
        // Ink of the selected cell's colour inside its cell.
        int ink = 0;
        const IRECT& cell = cells[static_cast<std::size_t> (selected)];
        // Walks along the middle height of the cell and counts samples close to the selected
        // colour. One hit will do, since the strokes of the letters are thin.
        for (float x = cell.L; x < cell.R; x += 0.5f)
            if (colorDistance (at (x, cell.MH()), role (Purpose::AccentStrong)) < 40)
                ++ink;
        EXPECT_GT (ink, 0) << selected;
    }
    EXPECT_EQ (seen, (std::vector<int>{1, 2})) << "cell 0 was selected already";

    click (cells[2].MW(), 72.f);
    EXPECT_EQ (seen.size(), 2u) << "a click on the selected cell calls no action";

    // Hovering cell 1 while 2 is selected; leaving restores it.
    g.OnMouseOver (cells[1].MW(), 72.f, {});
    redraw();
    EXPECT_EQ (colourOf (1), role (Purpose::Accent));
    EXPECT_EQ (colourOf (0), role (Purpose::TextInactive));
    // Hovering recolours just the cell under the pointer; the selected one keeps its colour.
    EXPECT_EQ (colourOf (2), role (Purpose::AccentStrong));
    g.OnMouseOut();
    redraw();
    EXPECT_EQ (colourOf (1), role (Purpose::TextInactive));

    tabs->SetValue (0.0);
    // The value 0 belongs to cell 0, yet the selection stays on 2: in this control it is moved by
    // clicks, so value and selection can differ after SetValue().
    EXPECT_EQ (tabs->getSelectedIndex(), 2) << "a value from outside moves no selection";
}
