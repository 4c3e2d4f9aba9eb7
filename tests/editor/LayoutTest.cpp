// The layout: every tagged control once, of its class, at its rectangle; groups, tabs, menus.

#include "EditorFixture.h"

#include "source/control/buttons/ButtonControl.h"
#include "source/control/buttons/SwitchControl.h"
#include "source/control/oscilloscope/Oscilloscopes.h"
#include "source/control/qmplug_controls/CustomDrawControl.h"
#include "source/control/qmplug_controls/GainModeSwitch.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/IURLControl.h"
#include "source/control/qmplug_controls/KnobControl.h"
#include "source/control/qmplug_controls/PopupControl.h"
#include "source/control/qmplug_controls/ScopeSlider.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "source/control/qmplug_controls/TextControl.h"
#include "source/control/qmplug_controls/TextMultiSwitchControl.h"
#include "source/design/Styles.h"

#include <functional>
#include <string>
#include <vector>

namespace lumenfold::test
{
namespace
{
using namespace qm::control;
using iplug::igraphics::IControl;
using iplug::igraphics::IPopupMenu;

// Null gives false, like a control of another class. The cast also accepts a class derived from C,
// so a row of the table below names the least a control must be, not its exact type.
template <class C>
bool is (IControl* c)
{
    return dynamic_cast<C*> (c) != nullptr;
}

// One expected control. `ofClass` holds an instance of `is`, which lets rows for different classes
// share one type; `param` is the linked parameter's index, or -1 for a control linked to none.
struct TaggedControl
{
    ControlTag tag;
    std::function<bool (IControl*)> ofClass;
    IRECT rect;
    int param;
};

// Rectangles are left, top, right, bottom at a draw scale of 1: the drive knob spans x 196 to 252
// and y 372 to 428, a square of 56. The three groups share one rectangle because the tabs show
// them in turn.
std::vector<TaggedControl> const taggedControls{
    {ControlTag::Header, is<CustomDrawControl>, {0, 0, 1040, 48}, -1},
    {ControlTag::TabSwitch, is<TextMultiSwitchControl<3>>, {168, 56, 424, 88}, -1},
    {ControlTag::DriveKnob, is<KnobControl>, {196, 372, 252, 428}, 0},
    {ControlTag::ThresholdSlider, is<ScopeSlider>, {32, 88, 512, 360}, 1},
    {ControlTag::GainModeSwitch, is<GainModeSwitch>, {340, 392, 396, 408}, -1},
    {ControlTag::NormalizeKnob, is<KnobControl>, {420, 372, 476, 428}, 2},
    {ControlTag::CompensateKnob, is<KnobControl>, {260, 372, 316, 428}, 3},
    {ControlTag::BypassButton, is<ButtonControl>, {146, 386, 174, 414}, -1},
    {ControlTag::InputScope, is<Oscilloscope<2>>, {80, 96, 512, 352}, -1},
    {ControlTag::InputMeter, is<SignalMeter<2>>, {32, 96, 64, 352}, -1},
    {ControlTag::OutputMeter, is<SignalMeter<2>>, {976, 96, 1008, 352}, -1},
    {ControlTag::GainReductionScope, is<Oscilloscope<1>>, {528, 96, 960, 176}, -1},
    {ControlTag::OutputScope, is<Oscilloscope<2>>, {528, 192, 960, 352}, -1},
    {ControlTag::LimiterGroup, is<GroupControl>, {32, 352, 1008, 480}, -1},
    {ControlTag::SettingsGroup, is<GroupControl>, {32, 352, 1008, 480}, -1},
    {ControlTag::AboutGroup, is<GroupControl>, {32, 352, 1008, 480}, -1},
    {ControlTag::LatencyText, is<TextControl>, {560, 424, 688, 440}, -1},
    {ControlTag::PreserveKnob, is<KnobControl>, {708, 372, 764, 428}, 4},
    {ControlTag::SaturateKnob, is<KnobControl>, {772, 372, 828, 428}, 5},
};

// A separator becomes "---" and keeps its place, so an index into the result is also the index for
// GetItem().
std::vector<std::string> itemTexts (IPopupMenu const& menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu.NItems(); ++i)
        texts.push_back (menu.GetItem (i)->GetIsSeparator() ? "---" : menu.GetItemText (i));
    return texts;
}
} // namespace

class Layout : public EditorTest
{
protected:
    void SetUp() override { open(); }

    /** The drop-down whose menu has `title`. */
    PopupControl* dropDown (std::string const& title)
    {
        // The drop-downs carry no tag, so the root title of the menu tells them apart. Without a
        // match the result is null; with two matches the later control wins.
        PopupControl* found = nullptr;
        for (int i = 0; i < g().NControls(); ++i)
            if (auto* p = dynamic_cast<PopupControl*> (g().GetControl (i));
                p && p->getMenu().GetRootTitle() == title)
                found = p;
        return found;
    }
};

TEST_F (Layout, EveryTagFindsExactlyOneControlOfItsClassAtItsRectangle)
{
    // Pins the table's length, so that a row lost from it does not silently shorten the loop
    // below.
    ASSERT_EQ (taggedControls.size(), 19u);
    for (auto const& expected : taggedControls)
    {
        int const tag = qm::tagOf (expected.tag);
        SCOPED_TRACE ("tag " + std::to_string (tag));
        int count = 0;
        // The lookup by tag further down yields a single control and would not reveal a second one
        // with the same tag. Each comparison adds 0 or 1 to the count.
        for (int i = 0; i < g().NControls(); ++i)
            count += g().GetControl (i)->GetTag() == tag;
        EXPECT_EQ (count, 1);
        auto* c = g().GetControlWithTag (tag);
        ASSERT_NE (c, nullptr);
        EXPECT_TRUE (expected.ofClass (c));
        auto* base = dynamic_cast<ControlBase*> (c);
        ASSERT_NE (base, nullptr);
        // The slider's own rectangle is its handle; its area is the drawing rectangle.
        EXPECT_EQ (expected.tag == ControlTag::ThresholdSlider ? c->GetRECT()
                                                               : base->getControlRect(),
                   expected.rect);
        EXPECT_EQ (c->GetParamIdx(), expected.param);
    }
    // The panel background and the eleven untagged controls.
    int untagged = 0;
    for (int i = 0; i < g().NControls(); ++i)
        untagged += g().GetControl (i)->GetTag() == iplug::igraphics::kNoTag;
    // 12 untagged and 19 tagged controls make the 31 expected below, so adding a control to the
    // layout changes the total and one of the two parts.
    EXPECT_EQ (untagged, 12);
    EXPECT_EQ (g().NControls(), 31);
}

TEST_F (Layout, EveryControlButThePanelBelongsToTheThemeGroup)
{
    EXPECT_NE (dynamic_cast<iplug::igraphics::IPanelControl*> (g().GetControl (0)), nullptr);
    EXPECT_EQ (g().GetControl (0)->GetGroup(), "");
    for (int i = 1; i < g().NControls(); ++i)
        EXPECT_EQ (g().GetControl (i)->GetGroup(), "ThemeGroup") << "control " << i;
}

TEST_F (Layout, TheEditorOpensOnTheLimiterTab)
{
    auto* limiter = tagged<GroupControl> (ControlTag::LimiterGroup);
    auto* settings = tagged<GroupControl> (ControlTag::SettingsGroup);
    auto* about = tagged<GroupControl> (ControlTag::AboutGroup);
    ASSERT_TRUE (limiter && settings && about);
    EXPECT_TRUE (limiter->isVisible());
    EXPECT_FALSE (settings->isVisible());
    EXPECT_FALSE (about->isVisible());
    EXPECT_EQ (limiter->getMembers().size(), 10u);
    EXPECT_EQ (settings->getMembers().size(), 4u);
    EXPECT_EQ (about->getMembers().size(), 3u);
    // isVisible() is asked of the group and IsHidden() of each member, so a group whose state did
    // not reach its members fails here.
    for (auto* c : limiter->getMembers())
        EXPECT_FALSE (c->IsHidden());
    for (auto* group : {settings, about})
        for (auto* c : group->getMembers())
            EXPECT_TRUE (c->IsHidden());
    // Shown under every tab.
    for (int i = 1; i <= 8; ++i)
        EXPECT_FALSE (g().GetControl (i)->IsHidden()) << "control " << i;
    // Indexes follow the order in which the controls are attached, so one inserted earlier shifts
    // the 10 and the 26 used here.
    EXPECT_FALSE (g().GetControl (10)->IsHidden()) << "vertical separator";
    EXPECT_FALSE (g().GetControl (26)->IsHidden()) << "horizontal separator";
}

TEST_F (Layout, TheThresholdSliderTakesTheMouseOverTheInputDisplays)
{
    // IGraphics searches for the control under the mouse from the highest index down, so the
    // higher index gets the event. The order matters because the slider's area, x 32 to 512 and y
    // 88 to 360, covers both the meter at x 32 to 64 and the oscilloscope at x 80 to 512.
    int const slider = g().GetControlIdx (tagged (ControlTag::ThresholdSlider));
    EXPECT_GT (slider, g().GetControlIdx (tagged (ControlTag::InputMeter)));
    EXPECT_GT (slider, g().GetControlIdx (tagged (ControlTag::InputScope)));
}

TEST_F (Layout, TheMenusListTheirTablesAndShowTheStoredChoices)
{
    auto* model = dropDown ("model");
    auto* scales = dropDown ("scales");
    auto* themes = dropDown ("themes");
    ASSERT_TRUE (model && scales && themes);
    EXPECT_EQ (
        itemTexts (model->getMenu()),
        (std::vector<std::string>{"Sorrel One", "---", "more limiter models coming soon..."}));
    // The separator counts as an item, so index 2 is the notice after it, which must not be
    // selectable.
    EXPECT_FALSE (model->getMenu().GetItem (2)->GetEnabled());
    EXPECT_EQ (itemTexts (scales->getMenu()),
               (std::vector<std::string>{"75 %", "80 %", "100 %", "115 %", "130 %", "150 %"}));
    EXPECT_EQ (
        itemTexts (themes->getMenu()),
        (std::vector<std::string>{"blue", "orange", "green", "pink", "blue (dark)", "purple (dark)",
                                  "teal (dark)", "red (dark)", "gold (dark)"}));
    EXPECT_EQ (model->getValueStr(), "Sorrel One");
    EXPECT_EQ (scales->getValueStr(), "100 %");
    EXPECT_EQ (themes->getValueStr(), "blue");
    EXPECT_EQ (model->getLabelStr(), "model");
    EXPECT_EQ (scales->getLabelStr(), "scale");
    EXPECT_EQ (themes->getLabelStr(), "theme");

    Look look;
    look.theme = 6;
    look.scale = 4;
    // Theme 6 and scale 4 count from 0 in the lists above, giving "teal (dark)" and "130 %". The
    // drop-downs are looked up afresh afterwards, as the pointers above were taken from the first
    // opening.
    open (look);
    EXPECT_EQ (dropDown ("themes")->getValueStr(), "teal (dark)");
    EXPECT_EQ (dropDown ("scales")->getValueStr(), "130 %");
}

TEST_F (Layout, TheAboutTabLinksTheManualAndTheStoreSwitchShowsItsGlyph)
{
    IURLControl* link = nullptr;
    SwitchControl* store = nullptr;
    for (int i = 0; i < g().NControls(); ++i)
    {
        if (auto* l = dynamic_cast<IURLControl*> (g().GetControl (i)))
            link = l;
        if (auto* s = dynamic_cast<SwitchControl*> (g().GetControl (i)))
            store = s;
    }
    ASSERT_TRUE (link && store);
    EXPECT_EQ (link->getURL(), "https://www.quellmark.com/lumenfold/manual");
    EXPECT_EQ (link->getStr(), "Read the manual...");
    IRECT measured;
    // The right edge depends on the text's width in the loaded font, so it is measured: a width of
    // 100 would give x 556 to 664, 8 more than the text. Requiring t above 1 keeps a failed
    // measurement from passing as an empty text.
    float const t = g().MeasureText (qm::design::DefaultLabelText, "Read the manual...", measured);
    EXPECT_GT (t, 1.f);
    EXPECT_EQ (link->getControlRect(), IRECT (556.f, 407.f, 564.f + t, 425.f));
    EXPECT_FALSE (link->GetIgnoreMouse());
    EXPECT_EQ (store->getControlRect(), IRECT (562, 402, 590, 430));
    EXPECT_EQ (store->getValueStr(), "\xEF\x83\x87");
    EXPECT_EQ (store->getLabelStr(), "store default");
}
} // namespace lumenfold::test
