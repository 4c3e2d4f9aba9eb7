/*
 * Builds drop-down controls on the shared fixture, drives them with synthetic mouse and key
 * events, and compares the results with the drawn pixels, the recorded texts and the reported
 * choices. One menu, holding a selectable item, a separator and a disabled entry, serves the tests
 * of PopupTest; a callback collects the indices it reports. A test opens the menu with a click in
 * the box and then acts on the menu that is on screen, so item positions can be asked for only
 * between opening and closing.
 */
#include "ControlFixture.h"

#include "source/control/qmplug_controls/PopupControl.h"
#include "source/design/Styles.h"

#include <memory>

using namespace lumenfold::test;
using qm::control::PopupControl;

namespace
{
struct PopupTest : ControlFixture
{
    // The limiter-model drop-down of the editor: a model, a separator, a disabled entry.
    const IRECT box{560.f, 392.f, 688.f, 408.f};
    // Indices in the order the callback received them; an empty vector means that nothing was
    // reported.
    std::vector<int> selected;
    PopupControl* popup = nullptr;

    PopupTest()
    {
        auto menu = std::make_unique<IPopupMenu> ("model",
                                                  std::initializer_list<const char*>{"Sorrel One"});
        // The separator takes index 1 and the disabled entry index 2, which is why the tests below
        // loop over {1, 2}. Inserting an entry before them shifts those numbers.
        menu->AddSeparator();
        menu->AddItem ("more limiter models coming soon...", -1, IPopupMenu::Item::kDisabled);
        popup = attach (new PopupControl (
            box, kNoParameter, std::move (menu), 0, [this] (int i) { selected.push_back (i); },
            qm::design::DropDownStyle, "model"));
    }
    const IGraphicsPopupMenu* open (float x = 600.f, float y = 400.f)
    {
        // The default point (600, 400) lies inside the box, 560 to 688 by 392 to 408; a point
        // outside it would not open this menu.
        click (x, y);
        return g.GetInWindowPopupMenu();
    }
    // Call it after open() and before the menu closes, because the rectangle is read from the menu
    // on screen.
    IRECT item (int i) const { return g.GetInWindowPopupMenu()->GetItemRECT (i); }
};
} // namespace

TEST_F (ControlFixture, DropDownShowsItsInitialItemBeforeAnyClick)
{
    auto menu = std::make_unique<IPopupMenu> (
        "themes", std::initializer_list<const char*>{"blue", "green", "red"});
    auto* popup = attach (new PopupControl (
        IRECT (208, 408, 336, 424), kNoParameter, std::move (menu), 2, [] (int) {},
        qm::design::DropDownStyle, "theme"));
    EXPECT_EQ (popup->getValueStr(), "red");
    EXPECT_EQ (popup->getMenu().GetChosenItemIdx(), 2);
    redraw();
    ASSERT_NE (g.find ("red"), nullptr);
    EXPECT_EQ (g.find ("red")->bounds, popup->getControlRect()) << "the text is in the box";
    // The label may touch the box, whose top is at 408; the extra 0.01 allows for rounding.
    EXPECT_LT (popup->getLabelRect().B, 408.01f) << "the label sits above the box";
}

TEST_F (PopupTest, BoxArrowAndHoverAreDrawnByThePalette)
{
    EXPECT_FLOAT_EQ (popup->getCornerRadius(), 8.f);
    redraw();
    const auto* arrow = g.find (PopupControl::arrowGlyph);
    ASSERT_NE (arrow, nullptr);
    // The box inset by the corner radius on both sides: 560 + 8 = 568 and 688 - 8 = 680.
    EXPECT_EQ (arrow->bounds, IRECT (568.f, 392.f, 680.f, 408.f));
    EXPECT_EQ (arrow->color, role (Purpose::Outline));
    // The glyph's ink ends at 8 units from the right edge (rows clear of the rounded end).
    float inkRight = 0.f;
    // Scans half-unit steps near the right end and keeps the right edge of the last sample that
    // differs clearly from the background. Samples from x = 686 on are left out, so the box's own
    // outline at 688 is not mistaken for the glyph.
    for (float x = 670.f; x < 688.f; x += 0.5f)
        for (float y = 398.f; y < 402.f; y += 0.5f)
            if (colorDistance (at (x, y), role (Purpose::Background)) > 40 && x < 686.f)
                inkRight = std::max (inkRight, x + 0.5f);
    EXPECT_NEAR (inkRight, 680.f, 1.5f);
    EXPECT_EQ (nearest (at (624.f, 392.f), {Purpose::Background, Purpose::Outline}),
               Purpose::Outline)
        << "top edge";
    EXPECT_EQ (at (600.f, 396.f), role (Purpose::Background)) << "no fill while idle";
    g.OnMouseOver (600.f, 400.f, {});
    redraw();
    EXPECT_LE (colorDistance (at (624.f, 400.f), role (Purpose::Hover)), 6) << "hover gradient";
}

TEST_F (PopupTest, AClickOpensTheMenuAtTheMouseAndAChoiceShowsAndReportsIt)
{
    const IGraphicsPopupMenu* menu = open (600.f, 400.f);
    ASSERT_NE (menu, nullptr);
    EXPECT_FLOAT_EQ (menu->GetRECT().L, 600.f);
    EXPECT_FLOAT_EQ (menu->GetRECT().T, 400.f);
    EXPECT_EQ (g.GetPopupMenuStyle().background, role (Purpose::Background));
    // Both coordinates are worked out before the click is sent, while the menu is still open.
    click (item (0).MW(), item (0).MH());
    EXPECT_EQ (selected, (std::vector<int>{0}));
    EXPECT_EQ (popup->getValueStr(), "Sorrel One");
    EXPECT_FALSE (popup->GetMouseIsOver()) << "the hover highlight goes";

    open();
    // Item 0 is the one selectable entry, so Down leaves the highlight there and Return picks it.
    // The callback runs although the choice is unchanged, hence the second 0.
    key (kVK_DOWN);
    key (kVK_RETURN);
    EXPECT_EQ (selected, (std::vector<int>{0, 0})) << "the current item is chosen again";
}

TEST_F (PopupTest, ASeparatorOrADisabledItemIsNeverReported)
{
    // By mouse: the menu stays open and nothing is chosen.
    open();
    for (int blocked : {1, 2})
    {
        click (item (blocked).MW(), item (blocked).MH());
        EXPECT_NE (g.GetOpenPopupMenu(), nullptr);
    }
    // By keyboard: the highlight never lands on them.
    for (int vk : {kVK_DOWN, kVK_DOWN, kVK_END})
    {
        key (vk);
        EXPECT_EQ (g.GetInWindowPopupMenu()->GetHighlighted(), 0);
    }
    key (kVK_ESCAPE);
    EXPECT_TRUE (selected.empty());
    EXPECT_EQ (popup->getValueStr(), "Sorrel One");

    // A window that reports such an item anyway (a native menu, say) changes nothing either.
    IPopupMenu& m = popup->getMenu();
    for (int blocked : {1, 2})
    {
        // Sets the index and calls the handler directly, bypassing the in-window menu's own
        // blocking. The handler has to put the index back to 0 as well as stay silent.
        m.SetChosenItemIdx (blocked);
        popup->OnPopupMenuSelection (&m, 0);
        EXPECT_TRUE (selected.empty()) << blocked;
        EXPECT_EQ (popup->getValueStr(), "Sorrel One");
        EXPECT_EQ (m.GetChosenItemIdx(), 0) << "the current item stays current";
    }
}

TEST_F (PopupTest, DismissingChangesNothingAndClearsTheHover)
{
    for (int way = 0; way < 2; ++way)
    {
        // Hovering first gives the last check something to clear. Round 0 dismisses with Escape,
        // round 1 with a click far outside the box.
        g.OnMouseOver (600.f, 400.f, {});
        open();
        if (way == 0)
            key (kVK_ESCAPE);
        else
            click (100.f, 100.f);
        EXPECT_EQ (g.GetOpenPopupMenu(), nullptr);
        EXPECT_TRUE (selected.empty());
        EXPECT_EQ (popup->getMenu().GetChosenItemIdx(), 0);
        EXPECT_FALSE (popup->GetMouseIsOver());
    }
}
