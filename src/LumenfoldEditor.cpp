// What the editor does with a window that is laid out: the restore on opening, the restore after
// a recall, the rate change and the output oscilloscope's range.

#include "src/LumenfoldEditor.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/oscilloscope/Oscilloscopes.h"
#include "source/control/qmplug_controls/PopupControl.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "src/Action.h"
#include "src/ControlTag.h"
#include "src/Lumenfold.h"
#include "src/Params.h"

#include <array>
#include <cmath>
#include <string>

namespace qm
{
namespace
{
using namespace iplug::igraphics;
using qm::control::ControlBase;
using qm::control::Oscilloscope;
using qm::control::PopupControl;
using qm::control::SignalMeter;

// Null covers two cases, a layout without that tag and a control of another type, because a
// dynamic_cast of null is null. Callers therefore test the result once and skip what isn't there.
template <class C>
C* find (IGraphics& g, ControlTag tag)
{
    return dynamic_cast<C*> (g.GetControlWithTag (tagOf (tag)));
}

// Decibels to a linear factor, the unit of the oscilloscope ranges: 0 dB gives 1.0, -20 dB gives
// 0.1, 8 dB gives about 2.51.
double amplitude (double decibels) { return std::pow (10.0, decibels * 0.05); }

/** The drop-down whose menu carries `title` (the drop-downs are attached without a tag). */
PopupControl* dropDown (IGraphics& g, char const* title)
{
    PopupControl* found = nullptr;
    // The walk has no early exit, so the null test on `found` is what makes the first match win
    // over later ones.
    g.ForControlInGroup ("ThemeGroup",
                         [&] (IControl* c)
                         {
                             auto* popup = dynamic_cast<PopupControl*> (c);
                             if (found == nullptr && popup != nullptr &&
                                 popup->getMenu().GetRootTitle() == title)
                                 found = popup;
                         });
    return found;
}

void showChoice (IGraphics& g, char const* title, int index)
{
    if (auto* popup = dropDown (g, title))
        popup->showItem (index);
}

// Each tag is looked up as a ControlBase, the type that offers registerResetHandler; one that
// doesn't resolve to it is passed over.
constexpr std::array<ControlTag, 6> ResettableControls{
    ControlTag::NormalizeKnob,  ControlTag::SaturateKnob, ControlTag::PreserveKnob,
    ControlTag::CompensateKnob, ControlTag::DriveKnob,    ControlTag::ThresholdSlider};
} // namespace

// Runs on a fresh layout, before Lumenfold::OnUIOpen sends the parameters. That order matters for
// the output oscilloscope, whose opening range would otherwise overwrite the one derived from the
// parameters.
void LumenfoldEditor::onUIOpen()
{
    IGraphics* g = plugin.GetUI();
    if (g == nullptr)
        return;
    registerResetHandlers (*g);
    showState();
    tuneDisplays (*g);
}

void LumenfoldEditor::registerResetHandlers (IGraphics& graphics)
{
    for (auto const tag : ResettableControls)
    {
        auto* control = find<ControlBase> (graphics, tag);
        if (control == nullptr)
            continue;
        // Holds the editor and the tag only: the control is found again when it is called.
        control->registerResetHandler (
            [this, tag]
            {
                if (IGraphics* g = plugin.GetUI())
                    if (auto* c = find<ControlBase> (*g, tag))
                        c->SetValueToDefault (0);
            });
    }
}

// Shared by the opening and by the work posted after a recall. It reads the record at the time it
// runs, so it shows the newest state and not the one that caused the request.
void LumenfoldEditor::showState()
{
    auto& state = plugin.getState();
    auto const theme = state.themeSelection.load();
    auto const scale = state.scaleSelection.load();
    action::setTheme (plugin, theme, false);
    action::setScale (plugin, scale, false);
    // Posted work can run after the window has closed; theme and scale are applied by then, and
    // only the control updates are skipped.
    IGraphics* g = plugin.GetUI();
    if (g == nullptr)
        return;
    showChoice (*g, "themes", theme);
    showChoice (*g, "scales", scale);
    auto const model = action::LimiterModel::getValue (plugin);
    showChoice (*g, "model", model);

    auto const bypassed = action::Bypass::getValue (plugin);
    if (auto* button = g->GetControlWithTag (tagOf (ControlTag::BypassButton)))
    {
        button->SetValue (bypassed ? 1.0 : 0.0);
        // False requests a redraw without running the button's action, so showing the bypass state
        // doesn't count as a click.
        button->SetDirty (false);
    }
    action::Bypass::updateUI (g, bypassed);

    auto const mode = action::GainMode::getValue (plugin);
    if (auto* modeSwitch = g->GetControlWithTag (tagOf (ControlTag::GainModeSwitch)))
        modeSwitch->SetValue (static_cast<double> (static_cast<int> (mode)));
    action::GainMode::updateUI (g, mode);
    action::LimiterModel::updateUI (g, model);
}

void LumenfoldEditor::tuneDisplays (IGraphics& g)
{
    for (auto const tag : {ControlTag::InputMeter, ControlTag::OutputMeter})
        if (auto* meter = find<SignalMeter<2>> (g, tag))
        {
            meter->setRange (-20.0, 0.0);
            meter->setRiseRate (200.0);
            meter->setPeakHoldTime (1000.0);
        }
    if (auto* input = find<Oscilloscope<2>> (g, ControlTag::InputScope))
    {
        input->settings.absolute = true;
        input->settings.rangeMin = amplitude (-20.0);
        input->settings.rangeMax = amplitude (0.0);
    }
    if (auto* output = find<Oscilloscope<2>> (g, ControlTag::OutputScope))
    {
        // Only the opening range: the parameters sent after the opening set the ceiling's.
        output->settings.rangeMin = -amplitude (3.0);
        output->settings.rangeMax = amplitude (3.0);
    }
    if (auto* reduction = find<Oscilloscope<1>> (g, ControlTag::GainReductionScope))
    {
        // The feed carries a divisor where 1 means no reduction, so the range starts at 1.0 and
        // ends near 2.51, which is 8 dB of reduction.
        reduction->settings.rangeMin = amplitude (0.0);
        reduction->settings.rangeMax = amplitude (8.0);
        reduction->settings.absolute = true;
        reduction->settings.flip = true;
    }
}

// Merges requests made while one is still waiting: of three rate changes before the GUI thread
// gets to run, the first posts and the other two return. `waiting` is captured by reference and
// must outlive the posted work, while `work` is copied.
template <typename Work>
void LumenfoldEditor::postOnce (std::atomic<bool>& waiting, Work work)
{
    // seq_cst: a request that finds the flag set is served by the waiting work, which clears the
    // flag before it reads what it shows.
    if (waiting.exchange (true))
        return;
    if (! plugin.RunOnUIThread (
            [&waiting, work]
            {
                // Cleared before the work reads anything, so a change arriving during the work
                // posts again. Clearing it afterwards could lose a change made just after the
                // values were read.
                waiting.store (false);
                work();
            }))
        waiting.store (false);
}

void LumenfoldEditor::onSampleRateChange (double)
{
    if (plugin.GetUI() == nullptr)
        return;
    // The rate of the last reset, read when the work runs: the newest one.
    postOnce (retuneWaiting, [this] { retuneDisplays (plugin.getSampleRate()); });
}

// The feeds receive oversampled frames, so the displays need the oversampled rate and not the
// host's.
void LumenfoldEditor::retuneDisplays (double hostRate)
{
    IGraphics* g = plugin.GetUI();
    if (g == nullptr)
        return;
    auto const rate = qm::params::overSampledRate (hostRate);
    if (auto* input = find<Oscilloscope<2>> (*g, ControlTag::InputScope))
        input->setSampleRate (rate);
    if (auto* output = find<Oscilloscope<2>> (*g, ControlTag::OutputScope))
        output->setSampleRate (rate);
    if (auto* reduction = find<Oscilloscope<1>> (*g, ControlTag::GainReductionScope))
        reduction->setSampleRate (rate);
    // Each meter takes the rate, and every quantity derived from it, at its next draw.
    for (auto const tag : {ControlTag::InputMeter, ControlTag::OutputMeter})
        if (auto* meter = find<SignalMeter<2>> (*g, tag))
            meter->setSampleRate (rate);
}

// Without a window nothing is lost, since the next opening calls showState itself.
void LumenfoldEditor::onStateRecall()
{
    if (plugin.GetUI() == nullptr)
        return;
    postOnce (stateWaiting, [this] { showState(); });
}

void LumenfoldEditor::onParamChangeUI (int index)
{
    if (plugin.GetUI() == nullptr)
        return;
    // On the GUI thread the range changes at once, and showOutputCeiling ignores an index that
    // doesn't matter in the current mode.
    if (plugin.IsUIThread())
    {
        showOutputCeiling (index);
        return;
    }
    // Only the changes that move the ceiling of the current gain mode; the work shows the
    // ceiling as it stands when it runs.
    auto const normalize = plugin.getState().gainMode.load() == qm::state::GainMode::Normalize;
    // In Normalize mode the threshold doesn't move the ceiling, because the output gain is
    // normalize minus threshold: with -6 dB and -1 dB the gain is +5 dB, and the ceiling stays at
    // -1 dB.
    auto const moves =
        normalize ? index == Lumenfold::ParamNormalize
                  : index == Lumenfold::ParamThreshold || index == Lumenfold::ParamCompensate;
    if (! moves)
        return;
    postOnce (ceilingWaiting,
              [this]
              {
                  // The mode is read again because it may have changed since the request.
                  // ParamThreshold stands for Compensate mode here, as showOutputCeiling treats it
                  // and ParamCompensate alike.
                  auto const normalizeNow =
                      plugin.getState().gainMode.load() == qm::state::GainMode::Normalize;
                  showOutputCeiling (normalizeNow ? Lumenfold::ParamNormalize
                                                  : Lumenfold::ParamThreshold);
              });
}

void LumenfoldEditor::showOutputCeiling (int index)
{
    IGraphics* g = plugin.GetUI();
    if (g == nullptr)
        return;
    auto const value = [this] (int i) { return plugin.GetParam (i)->Value(); };
    auto const mode = plugin.getState().gainMode.load();
    double ceiling = 0.0;
    if ((index == Lumenfold::ParamThreshold || index == Lumenfold::ParamCompensate) &&
        mode == qm::state::GainMode::Compensate)
        ceiling = value (Lumenfold::ParamThreshold) + value (Lumenfold::ParamCompensate);
    else if (index == Lumenfold::ParamNormalize && mode == qm::state::GainMode::Normalize)
        ceiling = value (Lumenfold::ParamNormalize);
    else
        return;
    auto* output = find<Oscilloscope<2>> (*g, ControlTag::OutputScope);
    if (output == nullptr)
        return;
    // Leaves 1 dB of room above the ceiling. In Compensate mode, a threshold of -6 dB and a
    // compensation of 4 dB give a ceiling of -2 dB, so the range is about -0.89 to 0.89.
    auto const r = amplitude (ceiling + 1.0);
    output->settings.rangeMin = -r;
    output->settings.rangeMax = r;
    output->SetDirty (false, -1);
}
} // namespace qm
