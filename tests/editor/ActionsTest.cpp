// The editor-side actions, driven through the controls with the mouse.

#include "EditorFixture.h"

#include "platform/iplug/igraphics/IGraphicsPopupMenu.h"
#include "source/control/oscilloscope/Oscilloscopes.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/TextControl.h"
#include "src/Action.h"
#include "src/Themes.h"

#include <cmath>
#include <regex>
#include <string>

namespace lumenfold::test
{
namespace
{
using namespace qm::control;
namespace action = qm::action;
using qm::design::color::Purpose;

// Click points in editor units. The tab strip runs from x = 168 to 424, 256 wide, and splits into
// three cells. Half a cell is 256 / 6, about 42.7, which puts the centres near 210.7, 296 and
// 381.3.
constexpr float TabY = 72.f;
constexpr float LimiterCell = 168.f + 256.f / 6.f;
constexpr float SettingsCell = 296.f;
constexpr float AboutCell = 424.f - 256.f / 6.f;
} // namespace

class Actions : public EditorTest
{
protected:
    // Each test gets its own fixture and so starts from a newly opened editor at 48 kHz with the
    // default look.
    void SetUp() override { open(); }

    // Checks the groups and also each member control, since a group marked as hidden says nothing
    // about whether its members were hidden with it.
    void expectShown (bool limiter, bool settings, bool about)
    {
        EXPECT_EQ (tagged<GroupControl> (ControlTag::LimiterGroup)->isVisible(), limiter);
        EXPECT_EQ (tagged<GroupControl> (ControlTag::SettingsGroup)->isVisible(), settings);
        EXPECT_EQ (tagged<GroupControl> (ControlTag::AboutGroup)->isVisible(), about);
        for (auto [tag, shown] : {std::pair{ControlTag::LimiterGroup, limiter},
                                  {ControlTag::SettingsGroup, settings},
                                  {ControlTag::AboutGroup, about}})
            for (auto* member : tagged<GroupControl> (tag)->getMembers())
                EXPECT_EQ (member->IsHidden(), ! shown);
    }
    /** Opens the drop-down at (x, y) and chooses item `index` of its menu. */
    void choose (float x, float y, int index)
    {
        // The click has to come first, as it is what opens the menu that the next two calls rely
        // on. The closing frame lets the editor run once with the choice applied.
        click (x, y);
        ASSERT_NE (g().GetOpenPopupMenu(), nullptr);
        ASSERT_TRUE (g().ChoosePopupMenuItem (index));
        editor->frame();
    }
    // The upper limit of the output scope as a linear amplitude, not in decibels: 0 dB reads as
    // 1.0.
    double outputRange()
    {
        return tagged<Oscilloscope<2>> (ControlTag::OutputScope)->settings.rangeMax;
    }
};

TEST_F (Actions, TheTabCellsShowTheirPageAndHideTheOthers)
{
    click (SettingsCell, TabY);
    // 200 ms is longer than the 150 ms fade, so visibility is checked once the page change has
    // finished. Checking sooner could catch a page halfway through.
    wait (200);
    expectShown (false, true, false);
    click (AboutCell, TabY);
    wait (200);
    expectShown (false, false, true);
    click (LimiterCell, TabY);
    wait (200);
    expectShown (true, false, false);
    // Again for the tab already shown: its page shows again.
    action::selectTab (plugin(), tagged (ControlTag::TabSwitch));
    wait (200);
    expectShown (true, false, false);
}

TEST_F (Actions, BypassSwitchesTheFiveDisplaysOffAndOn)
{
    ControlTag const displays[] = {ControlTag::InputScope, ControlTag::GainReductionScope,
                                   ControlTag::OutputScope, ControlTag::InputMeter,
                                   ControlTag::OutputMeter};
    // The same point is clicked twice, so the button has to act as a toggle. The state flag, the
    // button value and the displays are all checked, because the action must keep them in step.
    click (160, 400);
    EXPECT_TRUE (state().bypassed.load());
    EXPECT_EQ (tagged (ControlTag::BypassButton)->GetValue(), 1.0);
    for (auto tag : displays)
        EXPECT_TRUE (tagged (tag)->IsDisabled()) << qm::tagOf (tag);
    click (160, 400);
    EXPECT_FALSE (state().bypassed.load());
    for (auto tag : displays)
        EXPECT_FALSE (tagged (tag)->IsDisabled()) << qm::tagOf (tag);
}

TEST_F (Actions, TheGainModeSwitchShowsTheModeAndMovesTheOutputScopeToItsCeiling)
{
    auto* modeSwitch = tagged<ControlBase> (ControlTag::GainModeSwitch);
    auto* normalize = tagged<ControlBase> (ControlTag::NormalizeKnob);
    auto* compensate = tagged<ControlBase> (ControlTag::CompensateKnob);
    EXPECT_EQ (modeSwitch->getValueStr(), "compensate");
    // The knob of the active mode has full weight and the other is dimmed to half. The two swap
    // when the mode changes.
    EXPECT_FLOAT_EQ (compensate->GetBlend()->mWeight, 1.f);
    EXPECT_FLOAT_EQ (normalize->GetBlend()->mWeight, 0.5f);

    // Set before the click, while compensate is still active, so the switch has to pick up the
    // current parameter value. The -3 dB ceiling plus 1 dB is -2 dB, and 10^(-2/20) is about
    // 0.794.
    plugin().GetParam (qm::Lumenfold::ParamNormalize)->Set (-3.0);
    click (368, 400);
    EXPECT_EQ (state().gainMode.load(), qm::state::GainMode::Normalize);
    EXPECT_EQ (modeSwitch->getValueStr(), "normalize");
    EXPECT_FLOAT_EQ (normalize->GetBlend()->mWeight, 1.f);
    EXPECT_FLOAT_EQ (compensate->GetBlend()->mWeight, 0.5f);
    // Ceiling -3 dB raised by 1 dB: 10^(-0.1).
    EXPECT_NEAR (outputRange(), 0.7943282347242815, 1e-12);

    // Going back must recompute the range from the other mode's parameters: -1 + 0 + 1 = 0 dB,
    // which is 1.0. A leftover 0.794 would mean the scope kept the old ceiling.
    click (368, 400);
    EXPECT_EQ (state().gainMode.load(), qm::state::GainMode::Compensate);
    EXPECT_EQ (modeSwitch->getValueStr(), "compensate");
    EXPECT_FLOAT_EQ (compensate->GetBlend()->mWeight, 1.f);
    // Threshold -1 dB plus compensate 0 dB, raised by 1 dB.
    EXPECT_NEAR (outputRange(), 1.0, 1e-12);
}

// The editor starts in compensate mode with the normalize knob dimmed. The mode display changes
// while the limiter page is hidden, and the fade back in must end at the new weights. Restoring
// the weights from before the tab change would leave normalize at 0.5.
TEST_F (Actions, TheDimmedKnobKeepsItsOpacityThroughTabChangesAndChangesWhileHidden)
{
    auto* normalize = tagged<ControlBase> (ControlTag::NormalizeKnob);
    click (SettingsCell, TabY);
    wait (200);
    action::GainMode::updateUI (&g(), qm::state::GainMode::Normalize);
    click (LimiterCell, TabY);
    wait (200);
    EXPECT_FLOAT_EQ (normalize->GetBlend()->mWeight, 1.f);
    EXPECT_FLOAT_EQ (tagged (ControlTag::CompensateKnob)->GetBlend()->mWeight, 0.5f);
}

TEST_F (Actions, TheLatencyTextShowsTheModelsLatencyInMilliseconds)
{
    auto* text = tagged<TextControl> (ControlTag::LatencyText);
    std::smatch m;
    std::string const str = text->getStr();
    // The pattern demands exactly one decimal and captures the number for the comparison below.
    ASSERT_TRUE (std::regex_match (str, m, std::regex ("latency: ([0-9]+\\.[0-9]) ms"))) << str;
    // GetLatency counts samples, so dividing by the fixture's 48000 Hz gives the time; 240 samples
    // would be 5 ms.
    double const ms = plugin().GetLatency() * 1000.0 / 48000.0;
    // Rounding to one decimal can be off by up to 0.05, and the tiny extra term absorbs
    // floating-point error at that edge.
    EXPECT_NEAR (std::stod (m[1]), ms, 0.05 + 1e-9);
    EXPECT_GT (ms, 0.0);
    // The model that is active already: no text update.
    text->setStr ("unchanged");
    // Index 0 is already active. The placeholder text set just before would be overwritten if the
    // action refreshed the label anyway.
    action::LimiterModel::control (plugin(), 0);
    EXPECT_EQ (text->getStr(), "unchanged");
}

TEST_F (Actions, ThemeChoicesRecolourEveryControlAndThePanel)
{
    click (SettingsCell, TabY);
    wait (200);
    // The theme drop-down at (208, 408, 336, 424): "red (dark)".
    choose (272, 416, 7);
    // Menu index and palette index are the same number, so item 7 must produce Themes[7].
    auto const& palette = qm::params::Themes[7];
    EXPECT_EQ (state().themeSelection.load(), 7);
    auto* panel = dynamic_cast<iplug::igraphics::IPanelControl*> (g().GetControl (0));
    EXPECT_EQ (panel->GetPattern().GetStop (0).mColor, palette.getColor (Purpose::Background));
    // Control 0 is the background panel, which has a pattern instead of a ControlBase style and is
    // checked separately above. The loop therefore starts at 1 and expects each remaining control
    // to be a ControlBase.
    for (int i = 1; i < g().NControls(); ++i)
        EXPECT_EQ (dynamic_cast<ControlBase*> (g().GetControl (i))
                       ->getStyle()
                       .colors.getColor (Purpose::Accent),
                   palette.getColor (Purpose::Accent))
            << "control " << i;

    // A stored theme applied: repainted, not stored.
    action::setTheme (plugin(), 2, false);
    // With false as the last argument the panel takes the colours of theme 2 while the stored
    // selection stays at 7.
    EXPECT_EQ (state().themeSelection.load(), 7);
    EXPECT_EQ (panel->GetPattern().GetStop (0).mColor,
               qm::params::Themes[2].getColor (Purpose::Background));
}

TEST_F (Actions, ScaleChoicesResizeByTheirFactors)
{
    click (SettingsCell, TabY);
    wait (200);
    // The scale drop-down at (352, 408, 480, 424): "80 %".
    choose (416, 416, 1);
    EXPECT_EQ (state().scaleSelection.load(), 1);
    EXPECT_FLOAT_EQ (g().GetDrawScale(), 0.8f);
    // Width and height stay in unscaled units, while the pixel width follows the draw scale: 1040
    // * 0.8 = 832.
    EXPECT_EQ (g().Width(), 1040);
    EXPECT_EQ (g().Height(), 480);
    EXPECT_EQ (g().WidthPixels(), 832);

    float const factors[] = {0.75f, 0.8f, 1.f, 1.15f, 1.3f, 1.5f};
    for (int i = 0; i < 6; ++i)
    {
        // Passing false applies a factor without recording it, so the selection must still be 1
        // from the menu choice after each of the six calls.
        action::setScale (plugin(), i, false);
        EXPECT_FLOAT_EQ (g().GetDrawScale(), factors[i]);
        EXPECT_EQ (state().scaleSelection.load(), 1) << "applied, not stored";
    }
}
} // namespace lumenfold::test
