// The editor-facing halves of the actions: user choices in controls and stored values shown in
// the open editor. [GUI thread]

#include "src/Action.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/TextControl.h"
#include "source/control/qmplug_controls/TextMultiSwitchControl.h"
#include "source/utils/ToString.h"
#include "src/ControlTag.h"
#include "src/Lumenfold.h"
#include "src/Params.h"
#include "src/Tabs.h"
#include "src/Themes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::action
{
namespace
{
using namespace iplug::igraphics;
using qm::control::ControlBase;
using qm::control::GroupControl;

/** The plug-in behind a graphics context, or null for another delegate. */
Lumenfold* pluginOf (IGraphics* graphics)
{
    // Callers pass the result of GetUI() unchecked, so null is tested before GetDelegate() is
    // called.
    return graphics != nullptr ? dynamic_cast<Lumenfold*> (graphics->GetDelegate()) : nullptr;
}

/** The tab groups in the order every tab change walks them. */
constexpr std::array<ControlTag, 3> TabGroups{ControlTag::LimiterGroup, ControlTag::SettingsGroup,
                                              ControlTag::AboutGroup};

/** The five displays that bypass switches off, in the order they are switched. */
constexpr std::array<ControlTag, 5> Displays{ControlTag::InputScope, ControlTag::GainReductionScope,
                                             ControlTag::OutputScope, ControlTag::InputMeter,
                                             ControlTag::OutputMeter};

// Without a matching control the call has no effect, so GainMode::updateUI need not check that the
// knobs exist.
void setKnobOpacity (IGraphics& g, ControlTag tag, float weight)
{
    if (auto* knob = dynamic_cast<ControlBase*> (g.GetControlWithTag (tagOf (tag))))
        knob->setOpacity (weight);
}
} // namespace

void selectTab (Lumenfold& plugin, IControl* tabSwitch)
{
    // A cast of a null pointer yields null, so the one test below covers both a missing switch and
    // a control of another class.
    auto const* cells = dynamic_cast<qm::control::TextMultiSwitchControl<3> const*> (tabSwitch);
    if (cells == nullptr)
        return;
    std::string_view const name =
        qm::control::Tabs.at (static_cast<std::size_t> (cells->getSelectedIndex()));
    // An index into TabGroups, not into Tabs. Matching by name keeps the two orders independent;
    // an unknown name returns before any group is touched.
    std::size_t shown = 0;
    if (name == qm::control::tabs::Limiter)
        shown = 0;
    else if (name == qm::control::tabs::Settings)
        shown = 1;
    else if (name == qm::control::tabs::About)
        shown = 2;
    else
        return;
    for (std::size_t i = 0; i < TabGroups.size(); ++i)
    {
        // Fetched anew for each group, so that no editor pointer is held across a show or hide.
        IGraphics* g = plugin.GetUI();
        if (g == nullptr)
            return;
        if (auto* group = dynamic_cast<GroupControl*> (g->GetControlWithTag (tagOf (TabGroups[i]))))
        {
            if (i == shown)
                group->showGroup();
            else
                group->hideGroup();
        }
    }
}

void setTheme (Lumenfold& plugin, int theme, bool store)
{
    // The sign is tested first because the cast would turn a negative theme into a large index.
    if (theme < 0 || static_cast<std::size_t> (theme) >= qm::params::Themes.size())
        return;
    // Stored before the editor is looked up, so the choice is kept even when no editor is open.
    // The old value that exchange returns is not needed.
    if (store)
        plugin.getState().themeSelection.exchange (theme);
    IGraphics* g = plugin.GetUI();
    if (g == nullptr)
        return;
    auto const& palette = qm::params::Themes[static_cast<std::size_t> (theme)];
    // Control 0 is the background panel. It is recoloured separately from the group, and a control
    // of another class there is left alone.
    if (auto* panel = dynamic_cast<IPanelControl*> (g->GetControl (0)))
        panel->SetPattern (IPattern (palette.getColor (qm::design::color::Purpose::Background)));
    g->ForControlInGroup ("ThemeGroup",
                          [&palette] (IControl* c)
                          {
                              // Group members that are not a ControlBase have no palette to set
                              // and are passed over.
                              if (auto* control = dynamic_cast<ControlBase*> (c))
                                  control->setColors (palette);
                          });
}

void setScale (Lumenfold& plugin, int scale, bool store)
{
    if (scale < 0 || static_cast<std::size_t> (scale) >= qm::params::Scales.size())
        return;
    // As with the theme, the choice is stored whether or not an editor is open to be resized.
    if (store)
        plugin.getState().scaleSelection.exchange (scale);
    // Width and height are passed unscaled, with the factor as a separate argument; multiplying
    // them here as well would apply the scale twice.
    if (IGraphics* g = plugin.GetUI())
        g->Resize (LumenfoldEditor::Width, LumenfoldEditor::Height,
                   qm::params::Scales[static_cast<std::size_t> (scale)], true);
}

void Bypass::control (IControl* button, Lumenfold& plugin)
{
    if (button == nullptr)
        return;
    // The flag in the state is all the audio thread needs, so no processor call follows. With no
    // open editor, updateUI returns at once and the flag still holds.
    bool const bypassed = button->GetValue() != 0.0;
    plugin.getState().bypassed.exchange (bypassed);
    updateUI (plugin.GetUI(), bypassed);
}

void Bypass::updateUI (IGraphics* graphics, bool bypassed)
{
    if (graphics == nullptr)
        return;
    for (auto const tag : Displays)
        if (auto* display = graphics->GetControlWithTag (tagOf (tag)))
            display->SetDisabled (bypassed);
}

void LimiterModel::control (Lumenfold& plugin, int model)
{
    // One atomic step stores the model and tells which was active before. With model 1 active,
    // choosing 1 again gets 1 back and returns, so the latency is not reported to the host a
    // second time.
    if (plugin.getState().activeLimiterModel.exchange (model) == model)
        return;
    updateProcessor (plugin, model);
    updateUI (plugin.GetUI(), model);
}

void LimiterModel::updateUI (IGraphics* graphics, int model)
{
    Lumenfold* plugin = pluginOf (graphics);
    if (plugin == nullptr || model < 0)
        return;
    auto const latency = static_cast<std::uint64_t> (
        plugin->getLatencyForLimiter (static_cast<std::size_t> (model)));
    // Multiplying in double keeps the fraction: 240 samples at 48000 Hz give 240 * 1000 / 48000 =
    // 5.0 ms.
    double const ms = static_cast<double> (latency) * 1000.0 / plugin->getSampleRate();
    auto* text = dynamic_cast<qm::control::TextControl*> (
        graphics->GetControlWithTag (tagOf (ControlTag::LatencyText)));
    if (text == nullptr)
        return;
    std::string const str = "latency: " + qm::utils::toStringWithPrecision (ms, 1) + " ms";
    text->setStr (str.c_str());
    // Passing false requests a redraw without running the control's action, as this only shows a
    // value and is not a user's choice.
    text->SetDirty (false);
}

void GainMode::control (IControl* gainModeSwitch, Lumenfold& plugin)
{
    if (gainModeSwitch == nullptr)
        return;
    // The switch holds its value as a double; the cast to int drops any fraction before the value
    // becomes a mode.
    auto const mode =
        static_cast<qm::state::GainMode> (static_cast<int> (gainModeSwitch->GetValue()));
    // The store must come before updateProcessor: the plug-in compares the stored mode with the
    // parameter it is sent and would otherwise still see the old one.
    plugin.getState().gainMode.exchange (mode);
    updateProcessor (plugin, mode);
    updateUI (gainModeSwitch->GetUI(), mode);
}

void GainMode::updateUI (IGraphics* graphics, qm::state::GainMode mode)
{
    Lumenfold* plugin = pluginOf (graphics);
    if (plugin == nullptr)
        return;
    auto* modeSwitch = dynamic_cast<ControlBase*> (
        graphics->GetControlWithTag (tagOf (ControlTag::GainModeSwitch)));
    // Shared by both modes so that they differ only in arguments. The parameter's UI change is
    // replayed first, for the oscilloscope range, and the text and the two opacities follow. The
    // switch may be missing; the knobs are still updated then.
    auto const show = [&] (int param, char const* text, ControlTag active, ControlTag inactive)
    {
        plugin->OnParamChangeUI (param, iplug::kUI);
        if (modeSwitch != nullptr)
            modeSwitch->setValueStr (text);
        setKnobOpacity (*graphics, active, 1.f);
        setKnobOpacity (*graphics, inactive, 0.5f);
    };
    switch (mode)
    {
        case qm::state::GainMode::Normalize:
            show (Lumenfold::ParamNormalize, "normalize", ControlTag::NormalizeKnob,
                  ControlTag::CompensateKnob);
            break;
        case qm::state::GainMode::Compensate:
            show (Lumenfold::ParamCompensate, "compensate", ControlTag::CompensateKnob,
                  ControlTag::NormalizeKnob);
            break;
        // An unknown mode leaves the text and the opacities as they were.
        default:
            break;
    }
    // Redraws the switch once, after its text is set, again without running its action, which
    // could otherwise lead back into GainMode::control.
    if (modeSwitch != nullptr)
        modeSwitch->SetDirty (false);
}
} // namespace qm::action
