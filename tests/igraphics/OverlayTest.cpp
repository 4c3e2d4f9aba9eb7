// The popup menu and text field that the graphics context draws and operates itself.

#include "TestGraphics.h"

#include <gtest/gtest.h>

using namespace lumenfold::test;

namespace
{
using Events = std::vector<std::string>;

// Leaves utf8 at its default, so the overlay can tell this key only by its code and Shift.
IKeyPress vk (int code, bool shift = false)
{
    IKeyPress k;
    k.VK = code;
    k.S = shift;
    return k;
}

// The counterpart of vk: only the text is set. Callers that need a modifier set it afterwards, as
// the Ctrl+A step does.
IKeyPress typed (const std::string& text)
{
    IKeyPress k;
    k.utf8 = text;
    return k;
}

// Googletest builds this afresh for each test, so events, menuCalls and the chosen item start
// clean. Within one test they accumulate.
struct Overlay : ::testing::Test
{
    FakeDelegate delegate;
    ManualClock clock;
    // Built from delegate, which must therefore be declared before it. At scale 1 a unit is one
    // pixel, which lets at() truncate unit coordinates to pixel indices.
    IGraphicsCairo g{delegate, 300, 200, 60, 1.f};
    ProbeControl* opener = nullptr;
    ProbeControl* below = nullptr;
    IPopupMenu menu{"model", {"Alpha", "Beta"}};
    int menuCalls = 0;

    Overlay()
    {
        g.SetClock (clock.fn());
        g.AddResourcePath (resourcesDir());
        g.LoadFont ("Roboto-Regular", "Roboto-Regular");
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
        // Attached first and covering the whole editor, so it receives whatever the opener,
        // attached on top of it, does not. (20, 20) is over the opener, (250, 150) over this
        // control alone.
        below = static_cast<ProbeControl*> (
            g.AttachControl (new ProbeControl (IRECT (0, 0, 300, 200), COLOR_WHITE)));
        opener = static_cast<ProbeControl*> (
            g.AttachControl (new ProbeControl (IRECT (10, 10, 60, 30), COLOR_GREEN)));
        // Alpha, Beta, separator, a disabled item, Gamma.
        menu.AddSeparator();
        // Index -1 appends. Separators count as items, so the indices are Alpha 0, Beta 1,
        // separator 2, this item 3 and Gamma 4.
        menu.AddItem ("coming soon...", -1, IPopupMenu::Item::kDisabled);
        menu.AddItem ("Gamma");
        menu.SetFunction ([this] (IPopupMenu*) { ++menuCalls; });
        g.EnableMouseOver (true);
    }
    void open (float x = 20.f, float y = 20.f)
    {
        // The anchor is an empty rectangle, a single point, so a menu placed below it and one
        // placed above it are both measured from the same y.
        g.CreatePopupMenu (*opener, menu, IRECT (x, y, x, y));
        ASSERT_NE (g.GetInWindowPopupMenu(), nullptr);
    }
    // Valid only while a menu is open, since the in-window menu is dereferenced. A test that needs
    // a position after the menu has closed must copy the rectangle first.
    IRECT item (int i) const { return g.GetInWindowPopupMenu()->GetItemRECT (i); }
    void clickAt (float x, float y)
    {
        // The manual clock moves only when told to. A second between clicks keeps two clicks at
        // the same place separate in time.
        clock.nowMs += 1000.0;
        g.OnMouseDown (x, y, {});
        g.OnMouseUp (x, y, {});
    }
    IColor at (float x, float y) const
    {
        return g.GetPixel (static_cast<int> (x), static_cast<int> (y));
    }
};
} // namespace

TEST_F (Overlay, MenuOpensBelowRightOfTheAnchorAndStaysInsideTheEditor)
{
    open (20.f, 20.f);
    const IRECT r = g.GetInWindowPopupMenu()->GetRECT();
    EXPECT_FLOAT_EQ (r.L, 20.f);
    EXPECT_FLOAT_EQ (r.T, 20.f);
    // Items of 20 units, the separator half of it, one unit of border above and below.
    EXPECT_FLOAT_EQ (r.H(), 4 * 20.f + 10.f + 2.f);
    EXPECT_FLOAT_EQ (item (0).T, 21.f);
    EXPECT_FLOAT_EQ (item (2).H(), 10.f);
    // The width follows from the measured text, so only a lower bound is checked.
    EXPECT_GT (r.W(), 40.f);

    g.DismissPopupMenu();
    // Neither direction has room: 190 + 92 would end at 282 in an editor 200 high, and 295 plus
    // more than 40 would pass 300.
    open (295.f, 190.f);
    const IRECT moved = g.GetInWindowPopupMenu()->GetRECT();
    EXPECT_FLOAT_EQ (moved.R, 300.f) << "moved left to end at the editor's edge";
    EXPECT_FLOAT_EQ (moved.B, 190.f) << "placed above the anchor";
}

TEST_F (Overlay, MenuIsDrawnAboveTheControlsWithItsHighlight)
{
    IPopupMenuStyle style;
    style.background = COLOR_YELLOW;
    style.highlight = COLOR_BLUE;
    g.SetPopupMenuStyle (style);
    open();
    g.OnFrame();
    // A copy, because the rectangles are still used after the menu is dismissed. Samples are taken
    // 3 units inside the right edge, clear of the border and of the short labels at the left.
    const IRECT beta = item (1);
    const IRECT gamma = item (4);
    EXPECT_EQ (at (beta.R - 3.f, beta.MH()), COLOR_YELLOW);
    g.OnMouseOver (gamma.R - 3.f, gamma.MH(), {});
    EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 4);
    // Hovering only changes the highlight's state; pixels follow at the next frame, so every
    // colour check comes after an OnFrame.
    g.OnFrame();
    EXPECT_EQ (at (gamma.R - 3.f, gamma.MH()), COLOR_BLUE);
    EXPECT_EQ (at (beta.R - 3.f, beta.MH()), COLOR_YELLOW);
    EXPECT_FALSE (below->GetMouseIsOver()) << "controls keep their hover while a menu is open";

    g.DismissPopupMenu();
    g.OnFrame();
    // Gamma's row runs from 91 to 111, below the opener's end at 30, so the white here is the
    // large control's.
    EXPECT_EQ (at (gamma.R - 3.f, gamma.MH()), COLOR_WHITE) << "the area under it is repainted";
}

TEST_F (Overlay, MouseChoosesOnlyItemsThatCanBeChosen)
{
    open();
    struct Case
    {
        int index;
        bool highlights;
    };
    // Hover over each item: separators and disabled items take no highlight.
    for (const Case c : {Case{0, true}, Case{2, false}, Case{3, false}, Case{4, true}})
    {
        g.OnMouseOver (item (c.index).MW(), item (c.index).MH(), {});
        EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), c.highlights ? c.index : -1)
            << c.index;
    }
    for (int blocked : {2, 3})
    {
        clickAt (item (blocked).MW(), item (blocked).MH());
        EXPECT_EQ (g.GetOpenPopupMenu(), &menu) << "item " << blocked << " keeps the menu open";
    }
    clickAt (item (4).MW(), item (4).MH());
    EXPECT_EQ (g.GetOpenPopupMenu(), nullptr);
    // The index counts the separator and the disabled item. One choice sets it on the menu, runs
    // the menu's function once and notifies the opener once.
    EXPECT_EQ (menu.GetChosenItemIdx(), 4);
    EXPECT_EQ (menuCalls, 1);
    EXPECT_EQ (opener->events, (Events{"menu 4"}));
}

TEST_F (Overlay, APressOutsideDismissesAndReachesNoControl)
{
    open();
    // The menu spans 20 to 112 vertically, so y = 150 is outside it however wide it is.
    clickAt (250.f, 150.f);
    EXPECT_EQ (g.GetOpenPopupMenu(), nullptr);
    EXPECT_EQ (opener->events, (Events{"menu none"}));
    EXPECT_TRUE (below->events.empty());
    clickAt (250.f, 150.f);
    EXPECT_EQ (below->events, (Events{"down", "up"})) << "the next press goes through";
}

TEST_F (Overlay, TheOpeningPressChoosesOnlyWhenDraggedOntoAnItem)
{
    g.OnMouseDown (20.f, 20.f, {});
    open (20.f, 20.f);
    // Alpha's row starts at 21, so this release is already within its height. A movement of 1.5
    // units must still count as a click and not as a choice.
    g.OnMouseUp (20.f, 21.5f, {});
    EXPECT_EQ (g.GetOpenPopupMenu(), &menu) << "a plain click leaves the menu open";

    g.DismissPopupMenu();
    clock.nowMs += 1000.0;
    g.OnMouseDown (20.f, 20.f, {});
    open (20.f, 20.f);
    const IRECT beta = item (1);
    // The last two coordinates are the movement since the press at (20, 20).
    g.OnMouseDrag (beta.MW(), beta.MH(), beta.MW() - 20.f, beta.MH() - 20.f, {});
    EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 1);
    g.OnMouseUp (beta.MW(), beta.MH(), {});
    EXPECT_EQ (menu.GetChosenItemIdx(), 1);
    EXPECT_EQ (g.GetOpenPopupMenu(), nullptr);
}

TEST_F (Overlay, KeysMoveTheHighlightOverChoosableItemsAndChoose)
{
    menu.SetChosenItemIdx (1);
    open();
    // The pointer is outside the menu on purpose: an open menu gets its keys wherever the pointer
    // is.
    const auto key = [this] (int code) { return g.OnKeyDown (250.f, 150.f, vk (code)); };
    EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 1) << "starts on the current item";
    EXPECT_TRUE (key (kVK_DOWN));
    EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 4) << "skips separator and disabled";
    EXPECT_TRUE (key (kVK_DOWN));
    EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 4) << "stays at the end";
    EXPECT_TRUE (key (kVK_HOME));
    EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 0);
    EXPECT_TRUE (key (kVK_UP));
    EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 0);
    // Sent with the pointer over the opener, so a key that slipped past the menu would appear in
    // its events.
    EXPECT_FALSE (g.OnKeyDown (20.f, 20.f, typed ("x"))) << "other keys are not the menu's";
    EXPECT_TRUE (opener->events.empty()) << "nor the control's under the pointer";
    EXPECT_TRUE (key (kVK_RETURN));
    EXPECT_EQ (menu.GetChosenItemIdx(), 0);
    EXPECT_EQ (opener->events, (Events{"menu 0"}));

    open();
    EXPECT_TRUE (key (kVK_ESCAPE));
    EXPECT_EQ (g.GetOpenPopupMenu(), nullptr);
    EXPECT_EQ (opener->events, (Events{"menu 0", "menu none"}));
    EXPECT_EQ (menu.GetChosenItemIdx(), 0);
}

TEST_F (Overlay, TextFieldEditsWithKeys)
{
    g.CreateTextEntry (*opener, IText(), IRECT (100, 50, 200, 70), "-1.00");
    ASSERT_NE (g.GetInWindowTextEntry(), nullptr);
    const auto press = [this] (const IKeyPress& k) { return g.OnKeyDown (250.f, 150.f, k); };
    struct Step
    {
        IKeyPress key;
        std::string expected;
    };
    IKeyPress ctrlA = typed ("a");
    ctrlA.C = true;
    // Each step continues from the text, caret and selection the one before left. After "30." with
    // the caret at 3, for example, two Lefts put it at 1, so typing 1 gives "310.".
    const Step steps[] = {
        {typed ("-"), "-"}, // everything was selected: typing replaces it
        {typed ("3"), "-3"},
        {typed ("."), "-3."},
        {typed ("7"), "-3.7"},
        {vk (kVK_BACK), "-3."},
        {typed ("5"), "-3.5"},
        {vk (kVK_HOME), "-3.5"},
        {vk (kVK_DELETE), "3.5"},
        {vk (kVK_RIGHT), "3.5"},
        {typed ("0"), "30.5"},
        {vk (kVK_END), "30.5"},
        {vk (kVK_LEFT, true), "30.5"},       // selects the 5
        {typed ("\xC2\xB5"), "30.\xC2\xB5"}, // a two-byte character replaces it
        {vk (kVK_BACK), "30."},              // and goes as one
        {vk (kVK_LEFT), "30."},
        {vk (kVK_LEFT), "30."},
        {typed ("1"), "310."},
        {ctrlA, "310."},
        {vk (kVK_DELETE), ""},
    };
    for (const Step& s : steps)
    {
        // The field also claims keys that leave the text unchanged, such as Home or Right.
        EXPECT_TRUE (press (s.key));
        EXPECT_EQ (g.GetTextEntryString(), s.expected);
    }
    IKeyPress ctrlS = typed ("s");
    ctrlS.C = true;
    EXPECT_FALSE (press (ctrlS)) << "shortcuts pass on to the host";
    // A control character is not inserted as text, even without a modifier set.
    EXPECT_FALSE (press (typed ("\x01")));
    EXPECT_TRUE (opener->events.empty()) << "the field took the keys, not the control";
}

TEST_F (Overlay, TextFieldCommitsOnEnterTabAndAClickElsewhereAndCancelsOnEscape)
{
    struct Case
    {
        const char* name;
        // Takes the fixture as an argument, so the table's lambdas need no capture.
        std::function<void (Overlay&)> finish;
        bool commits;
        bool clickGoesThrough;
    };
    const Case cases[] = {
        {"enter", [] (Overlay& t) { t.g.OnKeyDown (0, 0, vk (kVK_RETURN)); }, true, false},
        {"tab", [] (Overlay& t) { t.g.OnKeyDown (0, 0, vk (kVK_TAB)); }, true, false},
        {"click elsewhere", [] (Overlay& t) { t.clickAt (250.f, 150.f); }, true, true},
        {"escape", [] (Overlay& t) { t.g.OnKeyDown (0, 0, vk (kVK_ESCAPE)); }, false, false},
    };
    for (const Case& c : cases)
    {
        // The cases share one fixture, so events from the previous one must go first.
        opener->events.clear();
        below->events.clear();
        g.CreateTextEntry (*opener, IText(), IRECT (100, 50, 200, 70), "old");
        // The initial text is selected, so "n" replaces "old" and a commit reports "text n".
        // Escape reports nothing, unlike a dismissed menu, which sends "menu none".
        g.OnKeyDown (0, 0, typed ("n"));
        c.finish (*this);
        EXPECT_EQ (g.GetControlInTextEntry(), nullptr) << c.name;
        EXPECT_EQ (opener->events, c.commits ? (Events{"text n"}) : Events{}) << c.name;
        EXPECT_EQ (below->events, c.clickGoesThrough ? (Events{"down", "up"}) : Events{}) << c.name;
    }
}

TEST_F (Overlay, APressInTheFieldPlacesTheCaretAndADragSelects)
{
    // Near alignment starts the text at the field's left edge, so a press one unit in falls before
    // the first character.
    IText left (14.f, COLOR_BLACK, nullptr, EAlign::Near);
    const IRECT field (100, 50, 200, 70);
    g.CreateTextEntry (*opener, left, field, "12345");
    clickAt (field.L + 1.f, field.MH());
    EXPECT_EQ (g.GetInWindowTextEntry()->GetCaret(), 0u);
    EXPECT_EQ (g.GetControlInTextEntry(), opener) << "a press inside keeps the field open";
    // Inserting in front, not replacing everything, shows that the press also dropped the initial
    // selection.
    g.OnKeyDown (0, 0, typed ("0"));
    EXPECT_EQ (g.GetTextEntryString(), "012345");

    g.OnMouseDown (field.L + 1.f, field.MH(), {});
    g.OnMouseDrag (field.R - 1.f, field.MH(), field.W(), 0.f, {});
    g.OnMouseUp (field.R - 1.f, field.MH(), {});
    EXPECT_EQ (g.GetInWindowTextEntry()->GetSelectionBegin(), 0u);
    // The drag ends beyond the last character, so the selection stops at the text's length, 6
    // after the inserted 0.
    EXPECT_EQ (g.GetInWindowTextEntry()->GetSelectionEnd(), 6u);
    EXPECT_TRUE (opener->events.empty());
}

TEST_F (Overlay, TextFieldIsDrawnWithItsColoursAndCaret)
{
    IText text (14.f, COLOR_BLACK, nullptr, EAlign::Near);
    text.mTextEntryBGColor = COLOR_YELLOW;
    text.mTextEntryFGColor = COLOR_BLUE;
    const IRECT field (100, 50, 200, 70);
    // Empty text leaves no glyphs at the sampled points: x = 190 shows the background, 100 the
    // frame's column and 102 the caret.
    g.CreateTextEntry (*opener, text, field, "");
    g.OnFrame();
    EXPECT_EQ (at (190.f, 60.f), COLOR_YELLOW);
    EXPECT_EQ (at (100.f, 60.f), COLOR_BLUE) << "frame";
    EXPECT_EQ (at (102.f, 60.f), COLOR_BLUE) << "caret at the start of an empty field";
    g.DismissTextEntry();
    g.OnFrame();
    EXPECT_EQ (at (190.f, 60.f), COLOR_WHITE);
}

TEST_F (Overlay, KeysReachTheFieldFirstThenTheMenuThenTheControl)
{
    open();
    // Opening the field leaves the menu open, so both compete for the keys that follow. The
    // pointer stays over the opener, which gets a key only once both are closed.
    g.CreateTextEntry (*opener, IText(), IRECT (100, 50, 200, 70), "");
    EXPECT_TRUE (g.OnKeyDown (20.f, 20.f, vk (kVK_ESCAPE)));
    EXPECT_EQ (g.GetControlInTextEntry(), nullptr);
    EXPECT_EQ (g.GetOpenPopupMenu(), &menu) << "the field took the first Escape";
    EXPECT_TRUE (g.OnKeyDown (20.f, 20.f, vk (kVK_ESCAPE)));
    EXPECT_EQ (g.GetOpenPopupMenu(), nullptr);
    EXPECT_TRUE (g.OnKeyDown (20.f, 20.f, typed ("k")));
    EXPECT_EQ (opener->events, (Events{"menu none", "key k"}));
}

TEST_F (Overlay, AWheelEventIsOneGestureOnTheLinkedParameter)
{
    // The last argument links the probe to parameter 2. A wheel has no press or release to mark a
    // gesture's ends, so begin and end must both come from the single event.
    g.AttachControl (new ProbeControl (IRECT (100, 100, 150, 150), COLOR_RED, 2));
    g.OnMouseWheel (120.f, 120.f, {}, 1.f);
    EXPECT_EQ (delegate.log, (Events{"begin 2", "end 2"}));
}
