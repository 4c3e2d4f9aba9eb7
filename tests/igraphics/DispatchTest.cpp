/*
 * Feeds mouse, key, menu, text and frame calls to an IGraphicsCairo and checks which control
 * receives them. The Editor fixture joins the graphics to a FakeDelegate, which records parameter
 * traffic, and to a ManualClock, so no test waits for real time. ProbeControls write the events
 * they get as strings, and the tests compare those lists in order. Time moves only when a test
 * changes clock.nowMs, which decides double clicks, animation progress and due frames.
 */
#include "TestGraphics.h"
#include "tests/support/RecordingBackend.h"

#include <gtest/gtest.h>

using namespace lumenfold::test;

namespace
{
// The delegate and the clock are declared before the graphics that uses them, so they are
// destroyed after it.
struct Editor : ::testing::Test
{
    FakeDelegate delegate;
    ManualClock clock;
    IGraphicsCairo g{delegate, 200, 100, 60, 1.f};

    Editor() { g.SetClock (clock.fn()); }

    // The graphics owns the control; the returned pointer is valid until the control is removed or
    // the fixture ends. The cast is sound because AttachControl returns the control it was given.
    ProbeControl* add (const IRECT& r, int tag = kNoTag, const char* group = "",
                       int paramIdx = kNoParameter)
    {
        return static_cast<ProbeControl*> (
            g.AttachControl (new ProbeControl (r, COLOR_RED, paramIdx), tag, group));
    }
    // Press and release share one clock time. Two calls without moving the clock in between would
    // count as a double click.
    void click (float x, float y, const IMouseMod& mod = {})
    {
        g.OnMouseDown (x, y, mod);
        g.OnMouseUp (x, y, mod);
    }
};

using Events = std::vector<std::string>;
} // namespace

TEST_F (Editor, TheLastAttachedControlUnderThePointGetsTheClick)
{
    auto* below = add ({0, 0, 100, 100});
    auto* above = add ({50, 0, 150, 100});
    click (75.f, 50.f);
    EXPECT_EQ (above->events, (Events{"down", "up"}));
    EXPECT_TRUE (below->events.empty());
    // Moves well past the double-click time, so the next press is a single click again.
    clock.nowMs += 1000.0;
    click (25.f, 50.f);
    EXPECT_EQ (below->events, (Events{"down", "up"}));
}

// Each case lays a control over the whole base and takes it out of play, so every event has to
// fall through to the base.
TEST_F (Editor, HiddenIgnoringAndDisabledControlsGetNoEvents)
{
    auto* base = add ({0, 0, 200, 100});
    struct Case
    {
        const char* name;
        std::function<void (ProbeControl&)> setUp;
    };
    const Case cases[] = {
        {"hidden", [] (ProbeControl& c) { c.Hide (true); }},
        {"ignores mouse", [] (ProbeControl& c) { c.SetIgnoreMouse (true); }},
        {"disabled", [] (ProbeControl& c) { c.SetDisabled (true); }},
    };
    g.EnableMouseOver (true);
    for (const auto& c : cases)
    {
        auto* top = add ({0, 0, 200, 100});
        c.setUp (*top);
        // The base serves all the cases, so its list must start empty in each.
        base->events.clear();
        clock.nowMs += 1000.0;
        click (10.f, 10.f);
        g.OnMouseOver (12.f, 12.f, {});
        g.OnMouseWheel (12.f, 12.f, {}, 1.f);
        // Ends the hover, so that the next case starts with a fresh "over".
        g.OnMouseOut();
        EXPECT_TRUE (top->events.empty()) << c.name;
        EXPECT_EQ (base->events, (Events{"down", "up", "over", "wheel", "out"})) << c.name;
        // Otherwise the controls would pile up and a later case would no longer test its own one
        // alone.
        g.RemoveControl (top);
    }
}

TEST_F (Editor, ACapturedControlGetsTheDragAndReleaseEvenOutsideIt)
{
    // Linked to parameter 1, since the delegate's log of gestures is part of the check.
    auto* c = add ({0, 0, 50, 50}, kNoTag, "", 1);
    auto* other = add ({100, 0, 150, 50});
    g.OnMouseDown (10.f, 10.f, {});
    EXPECT_EQ (g.GetCapturedControl(), c);
    // x = 120 lies over the other control, which must get nothing while the first one holds the
    // capture.
    g.OnMouseDrag (120.f, 10.f, 110.f, 0.f, {});
    g.OnMouseUp (120.f, 10.f, {});
    EXPECT_EQ (c->events, (Events{"down", "drag", "up"}));
    EXPECT_TRUE (other->events.empty());
    EXPECT_EQ (g.GetCapturedControl(), nullptr);
    EXPECT_EQ (delegate.log, (Events{"begin 1", "end 1"})) << "a gesture spans press to release";

    clock.nowMs += 1000.0;
    g.OnMouseDown (10.f, 10.f, {});
    g.ReleaseMouseCapture();
    g.OnMouseDrag (12.f, 10.f, 2.f, 0.f, {});
    EXPECT_EQ (c->events.back(), "down") << "no drag after the capture was released";
}

TEST_F (Editor, DoubleClickReachesASingleClickControlAsASecondClick)
{
    auto* single = add ({0, 0, 50, 50});
    single->SetDblAsSingleClick (true);
    auto* plain = add ({100, 0, 150, 50});

    click (10.f, 10.f);
    clock.nowMs += 150.0;
    click (11.f, 10.f);
    EXPECT_EQ (single->events, (Events{"down", "up", "down", "up"}));

    clock.nowMs += 1000.0;
    click (110.f, 10.f);
    clock.nowMs += 150.0;
    click (110.f, 10.f);
    // The release after a double click reports no "up", unlike the control that takes it as a
    // second click.
    EXPECT_EQ (plain->events, (Events{"down", "up", "dbl"}));

    // Slow presses are two single clicks; so is a press from the window's own double click.
    plain->events.clear();
    clock.nowMs += 1000.0;
    click (110.f, 10.f);
    // 150 ms between presses made a double click above; 600 ms is too long for one.
    clock.nowMs += 600.0;
    click (110.f, 10.f);
    EXPECT_EQ (plain->events, (Events{"down", "up", "down", "up"}));
    single->events.clear();
    g.OnMouseDblClick (10.f, 10.f, {});
    EXPECT_EQ (single->events, (Events{"down"}));
}

TEST_F (Editor, DefaultDoubleClickResetsTheLinkedParameter)
{
    // A ProbeControl records its double clicks, so a bare control is used to reach the handling
    // inherited from IControl.
    class Plain : public IControl
    {
    public:
        using IControl::IControl;
        void Draw (IGraphics&) override {}
    };
    auto* c = g.AttachControl (new Plain ({0, 0, 50, 50}, 2));
    c->SetValue (0.9);
    g.OnMouseDblClick (5.f, 5.f, {});
    // 0.5 is the default of parameter 2. Both the control and the delegate must receive it.
    EXPECT_DOUBLE_EQ (c->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ (delegate.values[2], 0.5);
}

TEST_F (Editor, HoverTrackingSendsOverAndOutOnTransitions)
{
    auto* a = add ({0, 0, 50, 50});
    auto* b = add ({100, 0, 150, 50});
    EXPECT_FALSE (g.OnMouseOver (10.f, 10.f, {})) << "hover tracking is off by default";
    g.EnableMouseOver (true);
    g.OnMouseOver (10.f, 10.f, {});
    EXPECT_TRUE (a->GetMouseIsOver());
    g.OnMouseOver (110.f, 10.f, {});
    // x = 70 lies in the gap between the controls, so the second one is left and no control is
    // entered.
    g.OnMouseOver (70.f, 10.f, {});
    EXPECT_EQ (a->events, (Events{"over", "out"}));
    EXPECT_EQ (b->events, (Events{"over", "out"}));
    EXPECT_EQ (g.GetMouseOverControl(), nullptr);
}

TEST_F (Editor, ControlsAreFoundByTagAndGroupInAttachOrder)
{
    auto* a = add ({0, 0, 10, 10}, 3, "ThemeGroup");
    add ({0, 0, 10, 10}, kNoTag, "Other");
    auto* c = add ({0, 0, 10, 10}, 7, "ThemeGroup");
    // Attached last, yet it takes index 0. Code that keeps control indices is affected; tags and
    // groups are not.
    g.AttachPanelBackground (IPattern (COLOR_WHITE));
    EXPECT_NE (dynamic_cast<IPanelControl*> (g.GetControl (0)), nullptr)
        << "the panel is control 0";
    EXPECT_EQ (g.GetControlWithTag (3), a);
    EXPECT_EQ (g.GetControlWithTag (7), c);
    EXPECT_EQ (g.GetControlWithTag (99), nullptr);
    // An untagged control is attached, but kNoTag must not find it.
    EXPECT_EQ (g.GetControlWithTag (kNoTag), nullptr);
    std::vector<IControl*> group;
    g.ForControlInGroup ("ThemeGroup", [&] (IControl* x) { group.push_back (x); });
    EXPECT_EQ (group, (std::vector<IControl*>{a, c}));
    g.RemoveControlWithTag (3);
    EXPECT_EQ (g.GetControlWithTag (3), nullptr);
}

TEST_F (Editor, UserChangesClampSendToTheParameterAndMovePeers)
{
    int actions = 0;
    auto* c = add ({0, 0, 10, 10}, kNoTag, "", 1);
    auto* peer = add ({20, 0, 30, 10}, kNoTag, "", 1);
    c->SetActionFunction ([&] (IControl*) { ++actions; });
    c->SetValue (1.7);
    // SetValue alone sends nothing. SetDirty (true) clamps 1.7 to 1.0, passes it to the parameter,
    // moves the peer and calls the action.
    c->SetDirty (true);
    EXPECT_DOUBLE_EQ (c->GetValue(), 1.0);
    EXPECT_DOUBLE_EQ (delegate.values[1], 1.0);
    EXPECT_DOUBLE_EQ (peer->GetValue(), 1.0);
    EXPECT_EQ (actions, 1);

    c->SetDirty (false);
    EXPECT_EQ (actions, 1) << "a redraw alone triggers nothing";
    g.SendParameterValueFromDelegate (1, 0.3);
    EXPECT_DOUBLE_EQ (c->GetValue(), 0.3);
    EXPECT_EQ (actions, 1) << "values from the plug-in call no action";
}

// The duration is 100 ms, so the frames at 0, 50 and 100 ms see 0.0, 0.5 and 1.0. The function
// ends the animation itself at 1.0, so the frame at 150 ms adds nothing.
TEST_F (Editor, AnimationsRunOnTheInjectedClockUntilTheyEnd)
{
    auto* c = add ({0, 0, 10, 10});
    std::vector<double> seen;
    int ended = 0;
    c->SetAnimationEndActionFunction ([&] (IControl*) { ++ended; });
    EXPECT_DOUBLE_EQ (c->GetAnimationProgress(), 0.0) << "no animation, no progress";
    c->SetAnimation (
        [&] (IControl* self)
        {
            seen.push_back (self->GetAnimationProgress());
            if (self->GetAnimationProgress() >= 1.0)
                self->OnEndAnimation();
        },
        100);
    for (double t : {0.0, 50.0, 100.0, 150.0})
    {
        clock.nowMs = t;
        g.OnFrame();
    }
    EXPECT_EQ (seen, (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ (ended, 1);
    EXPECT_FALSE (c->GetAnimationFunction());
}

TEST_F (Editor, PopupMenuChoiceAndDismissalReachTheControl)
{
    auto* c = add ({0, 0, 50, 50});
    int menuCalls = 0;
    IPopupMenu menu ("Theme", {"Light", "Dark", "Sepia"}, [&] (IPopupMenu*) { ++menuCalls; });
    // Items count from zero, so this disables "Sepia".
    menu.SetItemEnabled (2, false);
    g.OnMouseDown (20.f, 30.f, {});
    float x = 0.f;
    float y = 0.f;
    g.GetMouseDownPoint (x, y);
    // A rectangle without size, placed at the point of the press.
    g.CreatePopupMenu (*c, menu, IRECT (x, y, x, y));
    EXPECT_EQ (g.GetOpenPopupMenu(), &menu);
    EXPECT_FALSE (g.ChoosePopupMenuItem (2)) << "disabled items cannot be chosen";
    EXPECT_FALSE (g.ChoosePopupMenuItem (9));
    // Works only because the two refused choices left the menu open.
    EXPECT_TRUE (g.ChoosePopupMenuItem (1));
    EXPECT_EQ (menu.GetChosenItemIdx(), 1);
    EXPECT_EQ (menuCalls, 1);
    EXPECT_EQ (g.GetOpenPopupMenu(), nullptr);

    g.CreatePopupMenu (*c, menu, {});
    g.DismissPopupMenu();
    // Dismissal also reaches the control, as a menu event without an item.
    EXPECT_EQ (c->events, (Events{"down", "menu 1", "menu none"}));
    EXPECT_FALSE (g.ChoosePopupMenuItem (0)) << "no menu open";
}

TEST_F (Editor, TextEntryConvertsThroughTheParameterOrReachesTheControl)
{
    auto* linked = add ({0, 0, 50, 20}, kNoTag, "", 0);
    auto* free = add ({60, 0, 110, 20});
    g.CreateTextEntry (*linked, IText(), IRECT (0, 0, 50, 20), "25");
    EXPECT_EQ (g.GetControlInTextEntry(), linked);
    EXPECT_EQ (g.GetTextEntryString(), "25");
    // Parameter 0 reads the text as a percentage, so "80" becomes 0.8.
    EXPECT_TRUE (g.CommitTextEntry ("80"));
    EXPECT_DOUBLE_EQ (linked->GetValue(), 0.8);
    EXPECT_DOUBLE_EQ (delegate.values[0], 0.8);
    EXPECT_TRUE (linked->events.empty()) << "a linked entry needs no completion handler";

    g.CreateTextEntry (*linked, IText(), IRECT (0, 0, 50, 20), "80");
    // True means that an entry was open and is now closed, not that the text was accepted.
    EXPECT_TRUE (g.CommitTextEntry ("loud"));
    EXPECT_DOUBLE_EQ (linked->GetValue(), 0.8) << "text that is no value changes nothing";

    g.CreateTextEntry (*free, IText(), IRECT (60, 0, 110, 20), "");
    g.SetTextEntryString ("hello");
    // Without an argument the text set just before is committed.
    EXPECT_TRUE (g.CommitTextEntry());
    EXPECT_EQ (free->events, (Events{"text hello"}));

    g.CreateTextEntry (*free, IText(), IRECT (60, 0, 110, 20), "x");
    g.DismissTextEntry();
    EXPECT_EQ (g.GetControlInTextEntry(), nullptr);
    EXPECT_FALSE (g.CommitTextEntry ("late"));
    // Still the one event from "hello": neither the dismissal nor the late commit adds another.
    EXPECT_EQ (free->events.size(), 1u);
}

TEST_F (Editor, CursorAndLinksGoToTheWindowBackend)
{
    auto owned = std::make_unique<RecordingBackend>();
    // Taken before the move, because the unique_ptr is empty afterwards; the graphics keeps the
    // backend alive.
    RecordingBackend& backend = *owned;
    g.SetBackend (std::move (owned));
    // Returns the previous cursor, not the new one.
    EXPECT_EQ (g.SetMouseCursor (ECursor::HAND), ECursor::ARROW);
    EXPECT_EQ (backend.lastCursor, ECursor::HAND);
    EXPECT_EQ (static_cast<int> (ECursor::IBEAM), 1);
    EXPECT_EQ (static_cast<int> (ECursor::HAND), 11);
    g.OpenURL ("https://example.com/manual");
    EXPECT_EQ (backend.lastURL, "https://example.com/manual");
    EXPECT_FALSE (g.OpenURL (nullptr));
    add ({0, 0, 10, 10});
    g.OnFrame();
    EXPECT_EQ (backend.presentCount, 1);
}

TEST_F (Editor, PollFrameRunsFramesAtTheFrameRateOfTheClock)
{
    int frames = 0;
    auto* c = add ({0, 0, 10, 10});
    // Counts the frames that run. 10000 ms outlasts the 1000 ms of this test, so the animation
    // does not end early.
    c->SetAnimation ([&] (IControl*) { ++frames; }, 10000);
    const double period = 1000.0 / 60.0;
    EXPECT_TRUE (g.PollFrame());
    EXPECT_FALSE (g.PollFrame()) << "no second frame at the same time";
    EXPECT_NEAR (g.MsUntilNextFrame(), period, 1e-9);
    clock.nowMs = period * 0.5;
    EXPECT_FALSE (g.PollFrame());
    clock.nowMs = period * 1.2;
    EXPECT_TRUE (g.PollFrame());
    // The frame came late, at 1.2 periods, but the next is due at 2.0 periods and not at 2.2,
    // which leaves 0.8 of a period.
    EXPECT_NEAR (g.MsUntilNextFrame(), period * 0.8, 1e-9) << "frames stay on the 60 Hz grid";
    clock.nowMs = 1000.0;
    EXPECT_TRUE (g.PollFrame());
    EXPECT_FALSE (g.PollFrame()) << "a long stall does not queue frames up";
    // One each at 0, at 1.2 periods and at 1000 ms.
    EXPECT_EQ (frames, 3);
}

TEST_F (Editor, KeysGoToTheControlUnderThePointer)
{
    auto* left = add ({0, 0, 100, 100});
    auto* right = add ({100, 0, 200, 100});
    // The control still gets the key and records it; only the result turns false, which tells the
    // caller that the key was not used.
    right->takesKeys = false;
    IKeyPress a;
    a.utf8 = "a";
    EXPECT_TRUE (g.OnKeyDown (50.f, 50.f, a));
    EXPECT_FALSE (g.OnKeyDown (150.f, 50.f, a));
    // The release is not handled, and the list below shows no event for it.
    EXPECT_FALSE (g.OnKeyUp (50.f, 50.f, a));
    EXPECT_EQ (left->events, (Events{"key a"}));
    EXPECT_EQ (right->events, (Events{"key a"}));
    EXPECT_FALSE (g.OnKeyDown (250.f, 50.f, a)) << "no control there";
}
