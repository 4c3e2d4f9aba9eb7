// Opening the editor: the restore from the state record, the displays' tuning, the reset
// handlers, the output oscilloscope's range, a rate change and a state restore while open.

#include "EditorFixture.h"

#include "source/control/oscilloscope/Oscilloscopes.h"
#include "source/control/qmplug_controls/GroupControl.h"
#include "source/control/qmplug_controls/KnobControl.h"
#include "source/control/qmplug_controls/PopupControl.h"
#include "source/control/qmplug_controls/SignalMeter.h"
#include "src/Themes.h"
#include "tests/plugin/TestHost.h"
#include "tests/support/MemoryStream.h"

#include <cmath>
#include <thread>

namespace lumenfold::test
{
namespace
{
using namespace qm::control;
using qm::design::color::Purpose;
using qm::state::GainMode;

/** The component's state bytes of an instance showing `look`. */
std::vector<std::uint8_t> stateOf (Look const& look)
{
    // A second instance writes the bytes through its own getState(), so the tests restore what the
    // plug-in really saves. The instance is gone on return; the bytes are the caller's own.
    OffscreenEditor other (look, LUMENFOLD_DEFAULT_RESOURCES);
    qm::test::MemoryStream stream;
    // EXPECT rather than ASSERT, because a fatal check can't be used in a function that returns a
    // value. The cast names the component's interface, as the edit controller's interface in VST 3
    // has a getState() too.
    EXPECT_EQ (static_cast<Steinberg::Vst::IComponent&> (other.plugin()).getState (&stream),
               Steinberg::kResultOk);
    return stream.bytes;
}
} // namespace

// Nothing is opened in a SetUp() here: each test picks its own look, rate or moment of opening.
class Opening : public EditorTest
{
protected:
    // N is the channel count and must match the control's class: 2 for the input and output
    // oscilloscopes, 1 for the gain reduction. The reference shows the live settings, so it is
    // read again after a change and must not outlive the editor.
    template <std::uint8_t N>
    OscilloscopeSettings const& scope (ControlTag tag)
    {
        return tagged<Oscilloscope<N>> (tag)->settings;
    }
    // A linear amplitude, not decibels: 1.0 stands for 0 dB and 0.5623 for -5 dB.
    double outputRange() { return scope<2> (ControlTag::OutputScope).rangeMax; }
    // `value` is in the parameter's own unit, such as decibels, and is normalized here because the
    // call takes 0 to 1. This is the way an edit made on a control reaches the plug-in.
    void setParam (int index, double value)
    {
        auto* p = plugin().GetParam (index);
        plugin().SendParameterValueFromUI (index, p->ToNormalized (value));
    }
};

TEST_F (Opening, TheDisplaysShowTheirRangesAndBallistics)
{
    open ({}, 44100.0);
    for (auto tag : {ControlTag::InputMeter, ControlTag::OutputMeter})
    {
        auto* meter = tagged<SignalMeter<2>> (tag);
        ASSERT_NE (meter, nullptr);
        EXPECT_EQ (meter->getRangeMinDb(), -20.0);
        EXPECT_EQ (meter->getRangeMaxDb(), 0.0);
        EXPECT_EQ (meter->getRiseRate(), 200.0);
        EXPECT_EQ (meter->getPeakHoldTime(), 1000.0);
        // 44100 Hz oversampled by 4.
        EXPECT_EQ (meter->getSampleRate(), 176400.0);
        // The hold time of 1000 ms, counted in samples at the oversampled rate: 1 s x 176400 Hz.
        EXPECT_EQ (meter->getPeakHoldLength(), 176400u);
    }
    auto const& input = scope<2> (ControlTag::InputScope);
    EXPECT_TRUE (input.absolute);
    // 0.1 is -20 dB as an amplitude, the same bottom as the meters' range.
    EXPECT_DOUBLE_EQ (input.rangeMin, 0.1);
    EXPECT_DOUBLE_EQ (input.rangeMax, 1.0);
    EXPECT_FALSE (input.flip);
    auto const& reduction = scope<1> (ControlTag::GainReductionScope);
    EXPECT_TRUE (reduction.absolute);
    EXPECT_TRUE (reduction.flip);
    EXPECT_DOUBLE_EQ (reduction.rangeMin, 1.0);
    // 8 dB as an amplitude, 10^(8/20). The minimum of 1.0 is 0 dB, so the display spans 0 to 8 dB
    // of reduction.
    EXPECT_DOUBLE_EQ (reduction.rangeMax, 2.51188643150958);
    auto const& output = scope<2> (ControlTag::OutputScope);
    EXPECT_FALSE (output.absolute);
    EXPECT_FALSE (output.flip);
    // The parameters sent at the opening put it on the ceiling: -1 + 0 + 1 dB.
    EXPECT_DOUBLE_EQ (output.rangeMin, -1.0);
    EXPECT_DOUBLE_EQ (output.rangeMax, 1.0);
    for (auto tag : {ControlTag::InputScope, ControlTag::OutputScope})
        EXPECT_EQ (tagged<Oscilloscope<2>> (tag)->getProcessor().getSampleRate(), 176400.0);
    EXPECT_EQ (
        tagged<Oscilloscope<1>> (ControlTag::GainReductionScope)->getProcessor().getSampleRate(),
        176400.0);
}

TEST_F (Opening, BeforeTheHostSetsARateTheDisplaysRunAtTheInitialOne)
{
    // Built directly instead of through open(), since this test needs an instance for which no
    // rate has been set.
    qm::Lumenfold fresh (iplug::InstanceInfo{});
    fresh.SetResourceFolder (LUMENFOLD_DEFAULT_RESOURCES);
    auto* ui = fresh.OpenEditor();
    ASSERT_NE (ui, nullptr);
    // 48000 Hz until the host sets processing up, oversampled by 4.
    auto* meter =
        dynamic_cast<SignalMeter<2>*> (ui->GetControlWithTag (qm::tagOf (ControlTag::InputMeter)));
    ASSERT_NE (meter, nullptr);
    EXPECT_EQ (meter->getSampleRate(), 192000.0);
    auto* input =
        dynamic_cast<Oscilloscope<2>*> (ui->GetControlWithTag (qm::tagOf (ControlTag::InputScope)));
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (input->getProcessor().getSampleRate(), 192000.0);
    // Closed before `fresh` leaves scope; `ui`, `meter` and `input` must not be used after this.
    fresh.CloseEditor();
}

TEST_F (Opening, ARateChangeWhileOpenRetunesEveryDisplayAndKeepsItsRanges)
{
    open();
    editor->setSampleRate (44100.0);
    editor->frame();
    for (auto tag : {ControlTag::InputMeter, ControlTag::OutputMeter})
    {
        auto* meter = tagged<SignalMeter<2>> (tag);
        EXPECT_EQ (meter->getSampleRate(), 176400.0);
        // 40 ms at the new rate: 0.04 x 176400 = 7056 samples. Hold lengths are sample counts and
        // must follow the rate, while the rise rate and the ranges checked below must stay as they
        // were.
        EXPECT_EQ (meter->getLevelHoldLength(), 7056u);
        EXPECT_EQ (meter->getPeakHoldLength(), 176400u);
        EXPECT_EQ (meter->getRiseRate(), 200.0);
        EXPECT_EQ (meter->getRangeMinDb(), -20.0);
    }
    for (auto tag : {ControlTag::InputScope, ControlTag::OutputScope})
        EXPECT_EQ (tagged<Oscilloscope<2>> (tag)->getProcessor().getSampleRate(), 176400.0);
    EXPECT_EQ (
        tagged<Oscilloscope<1>> (ControlTag::GainReductionScope)->getProcessor().getSampleRate(),
        176400.0);
    EXPECT_DOUBLE_EQ (scope<1> (ControlTag::GainReductionScope).rangeMax, 2.51188643150958);
    EXPECT_DOUBLE_EQ (scope<2> (ControlTag::InputScope).rangeMin, 0.1);

    // 96 kHz is oversampled by 2.
    editor->setSampleRate (96000.0);
    editor->frame();
    // 96000 x 2 gives 192000, the same as 48000 x 4. Keeping the factor of 4 from the previous
    // rate would give 384000 here.
    EXPECT_EQ (tagged<SignalMeter<2>> (ControlTag::InputMeter)->getSampleRate(), 192000.0);
}

TEST_F (Opening, TheStoredBypassGainModeThemeAndScaleShowAtOnce)
{
    Look look;
    look.bypassed = true;
    look.gainMode = GainMode::Normalize;
    // Theme 8 and scale 5 are the last entries of their menus, so this also covers the upper end
    // of both tables.
    look.theme = 8;
    look.scale = 5;
    open (look);
    EXPECT_EQ (tagged (ControlTag::BypassButton)->GetValue(), 1.0);
    for (auto tag : {ControlTag::InputScope, ControlTag::GainReductionScope,
                     ControlTag::OutputScope, ControlTag::InputMeter, ControlTag::OutputMeter})
        EXPECT_TRUE (tagged (tag)->IsDisabled());
    EXPECT_EQ (tagged (ControlTag::GainModeSwitch)->GetValue(), 1.0);
    EXPECT_EQ (tagged<ControlBase> (ControlTag::GainModeSwitch)->getValueStr(), "normalize");
    EXPECT_FLOAT_EQ (g().GetDrawScale(), 1.5f);
    // Read from a knob's style, which shows that the theme reached the controls and not just the
    // theme menu.
    EXPECT_EQ (
        tagged<ControlBase> (ControlTag::DriveKnob)->getStyle().colors.getColor (Purpose::Accent),
        qm::params::Themes[8].getColor (Purpose::Accent));
}

// `value` is in decibels, `expectedRange` the resulting amplitude. The first case traces as -6 + 0
// + 1 = -5 dB, and 10^(-5/20) = 0.5623; the second as -1 + 2 + 1 = 2 dB, which is 1.2589.
struct CeilingCase
{
    GainMode mode;
    int param;
    double value;
    double expectedRange;
};

class OutputCeiling : public Opening, public ::testing::WithParamInterface<CeilingCase>
{
};

TEST_P (OutputCeiling, TheOutputScopeSpansTheCeilingRaisedByOneDecibel)
{
    auto const c = GetParam();
    Look look;
    // The mode comes from the stored state, while the parameter is changed with the editor already
    // open, so the range has to be recomputed on the edit. Cases that expect 1.0 after a change
    // prove that the parameter has no part in that mode's ceiling, or that it was set to its
    // default.
    look.gainMode = c.mode;
    open (look);
    setParam (c.param, c.value);
    EXPECT_NEAR (outputRange(), c.expectedRange, 1e-12);
    // The output display is not absolute, so its range must stay symmetric around zero.
    EXPECT_NEAR (scope<2> (ControlTag::OutputScope).rangeMin, -c.expectedRange, 1e-12);
}

// Defaults: threshold -1, compensate 0, normalize -1 dB.
INSTANTIATE_TEST_SUITE_P (
    Modes, OutputCeiling,
    ::testing::Values (
        // Compensate: threshold + compensate + 1 dB.
        CeilingCase{GainMode::Compensate, qm::Lumenfold::ParamThreshold, -6.0, 0.5623413251903491},
        CeilingCase{GainMode::Compensate, qm::Lumenfold::ParamCompensate, 2.0, 1.2589254117941673},
        CeilingCase{GainMode::Compensate, qm::Lumenfold::ParamNormalize, -10.0, 1.0},
        CeilingCase{GainMode::Compensate, qm::Lumenfold::ParamDrive, 10.0, 1.0},
        // Normalize: normalize + 1 dB; threshold and compensate leave it.
        CeilingCase{GainMode::Normalize, qm::Lumenfold::ParamNormalize, -3.0, 0.7943282347242815},
        CeilingCase{GainMode::Normalize, qm::Lumenfold::ParamNormalize, -1.0, 1.0},
        CeilingCase{GainMode::Normalize, qm::Lumenfold::ParamThreshold, -6.0, 1.0},
        CeilingCase{GainMode::Normalize, qm::Lumenfold::ParamCompensate, 5.0, 1.0}));

TEST_F (Opening, HostEditsAndAutomationMoveTheControlsAndTheOutputScope)
{
    open();
    auto const* threshold = plugin().GetParam (qm::Lumenfold::ParamThreshold);
    // An edit through the edit controller (the host's GUI thread): shown at once.
    plugin().setParamNormalized (qm::Lumenfold::ParamThreshold, threshold->ToNormalized (-6.0));
    // No frame is run before this check: an edit from the host's GUI thread must not wait for one.
    EXPECT_NEAR (tagged (ControlTag::ThresholdSlider)->GetValue(), threshold->ToNormalized (-6.0),
                 1e-12);
    EXPECT_NEAR (outputRange(), 0.5623413251903491, 1e-12);

    // Automation read on the audio thread: shown at the next frame.
    qm::test::ParamChanges changes;
    changes.add (qm::Lumenfold::ParamThreshold, threshold->ToNormalized (-11.0));
    changes.add (qm::Lumenfold::ParamDrive, plugin().GetParam (0)->ToNormalized (5.0));
    // Two channels of 512 samples. The block carries the parameter changes; its audio plays no
    // part in the checks.
    std::vector<double> silence (2 * 512, 0.0);
    // process() only takes the changes in; the controls are read after the frame that follows.
    // Drive is automated along with the threshold to show that one block can move two controls,
    // though drive has no effect on the output range.
    editor->process (silence.data(), 512, &changes);
    editor->frame();
    EXPECT_NEAR (tagged (ControlTag::ThresholdSlider)->GetValue(), threshold->ToNormalized (-11.0),
                 1e-9);
    EXPECT_NEAR (tagged (ControlTag::DriveKnob)->GetValue(),
                 plugin().GetParam (0)->ToNormalized (5.0), 1e-9);
    // -11 + 0 + 1 dB.
    EXPECT_NEAR (outputRange(), 0.31622776601683794, 1e-9);
}

TEST_F (Opening, AltClickResetsEachKnobAndTheSliderToItsDefault)
{
    open();
    struct Case
    {
        ControlTag tag;
        int param;
        // Has to differ from `byDefault` in each row, or a click that did nothing would pass.
        double changed;
        double byDefault;
    };
    Case const cases[] = {
        {ControlTag::DriveKnob, 0, 6.0, 0.0},       {ControlTag::ThresholdSlider, 1, -9.0, -1.0},
        {ControlTag::NormalizeKnob, 2, -4.0, -1.0}, {ControlTag::CompensateKnob, 3, 3.0, 0.0},
        {ControlTag::PreserveKnob, 4, 80.0, 50.0},  {ControlTag::SaturateKnob, 5, 40.0, 0.0}};
    for (auto const& c : cases)
    {
        SCOPED_TRACE (c.param);
        setParam (c.param, c.changed);
        // Pushes the value back to the linked control, with `true` marking it as normalized. The
        // slider needs this because its handle has to stand at the new value before the click is
        // aimed at it.
        plugin().SendParameterValueFromDelegate (
            c.param, plugin().GetParam (c.param)->GetNormalized(), true);
        editor->frame();
        // Makes sure the change took hold; otherwise a parameter still at its default would look
        // like a successful reset.
        ASSERT_NEAR (plugin().GetParam (c.param)->Value(), c.changed, 1e-9);
        auto* control = tagged<ControlBase> (c.tag);
        // The knob's square, or the slider's handle on the line of its value.
        IRECT const r = control->getControlRect();
        float const x = r.MW();
        float const y = r.MH();
        // Aimed at the centre of the rectangle just read, with Alt held. For the threshold that
        // point moves with the value: on a line running from y 352 at -20 dB to 96 at 0 dB, -9 dB
        // lies at 211.2.
        click (x, y, true);
        EXPECT_NEAR (plugin().GetParam (c.param)->Value(), c.byDefault, 1e-9);
    }
}

TEST_F (Opening, WithTheEditorClosedTheHooksChangeNothingAndTheNextOpeningIsTuned)
{
    open();
    // Closes the plug-in's window while the fixture's `editor` object stays, so it can still set
    // the rate and run frames below.
    plugin().CloseEditor();
    EXPECT_EQ (plugin().GetUI(), nullptr);
    // The hooks of a reset and of a recall, the editor closed.
    editor->setSampleRate (44100.0);
    // Called directly, as there is no window to trigger them. Both hooks must cope with GetUI()
    // being null.
    plugin().OnParamChangeUI (qm::Lumenfold::ParamThreshold, iplug::kHost);
    plugin().onStateRecall();
    ASSERT_NE (plugin().OpenEditor(), nullptr);
    editor->frame();
    // The rate set while the editor was closed has to be picked up on opening: 44100 x 4.
    EXPECT_EQ (tagged<SignalMeter<2>> (ControlTag::InputMeter)->getSampleRate(), 176400.0);
    EXPECT_DOUBLE_EQ (outputRange(), 1.0);
    EXPECT_TRUE (tagged<GroupControl> (ControlTag::LimiterGroup)->isVisible());
}

TEST_F (Opening, ARestoreWhileOpenShowsTheRestoredStateAtOnce)
{
    Look restored;
    restored.theme = 5;
    restored.scale = 0;
    restored.bypassed = true;
    restored.gainMode = GainMode::Normalize;
    restored.driveDecibels = 7.5;
    restored.thresholdDecibels = -12.0;
    restored.normalizeDecibels = -2.0;
    // Made before open(), so the second instance is already gone when the editor under test opens.
    auto const bytes = stateOf (restored);
    open();

    qm::test::MemoryStream stream;
    stream.bytes = bytes;
    ASSERT_EQ (static_cast<Steinberg::Vst::IComponent&> (plugin()).setState (&stream),
               Steinberg::kResultOk);
    editor->frame();
    EXPECT_FLOAT_EQ (g().GetDrawScale(), 0.75f);
    EXPECT_EQ (
        tagged<ControlBase> (ControlTag::Header)->getStyle().colors.getColor (Purpose::Accent),
        qm::params::Themes[5].getColor (Purpose::Accent));
    EXPECT_EQ (tagged (ControlTag::BypassButton)->GetValue(), 1.0);
    EXPECT_TRUE (tagged (ControlTag::OutputScope)->IsDisabled());
    EXPECT_EQ (tagged (ControlTag::GainModeSwitch)->GetValue(), 1.0);
    EXPECT_EQ (tagged<ControlBase> (ControlTag::GainModeSwitch)->getValueStr(), "normalize");
    // Half weight dims the compensate knob, which has no effect on the ceiling in Normalize mode.
    EXPECT_FLOAT_EQ (tagged (ControlTag::CompensateKnob)->GetBlend()->mWeight, 0.5f);
    auto const* drive = plugin().GetParam (qm::Lumenfold::ParamDrive);
    EXPECT_NEAR (tagged (ControlTag::DriveKnob)->GetValue(), drive->ToNormalized (7.5), 1e-9);
    auto const* threshold = plugin().GetParam (qm::Lumenfold::ParamThreshold);
    EXPECT_NEAR (tagged (ControlTag::ThresholdSlider)->GetValue(), threshold->ToNormalized (-12.0),
                 1e-9);
    // Normalize -2 dB raised by 1 dB.
    EXPECT_NEAR (outputRange(), 0.8912509381337456, 1e-12);
    PopupControl* themes = nullptr;
    for (int i = 0; i < g().NControls(); ++i)
        if (auto* p = dynamic_cast<PopupControl*> (g().GetControl (i));
            p && p->getMenu().GetRootTitle() == "themes")
            themes = p;
    ASSERT_NE (themes, nullptr);
    EXPECT_EQ (themes->getValueStr(), "purple (dark)");
}
} // namespace lumenfold::test

namespace lumenfold::test
{
TEST_F (Opening, ManyRestoresFromAnotherThreadBetweenTwoFramesShowTheLastOne)
{
    // The two states differ in theme and drive, so a result left over from the first one would
    // show in the checks below.
    Look first;
    first.theme = 2;
    first.driveDecibels = -4.0;
    Look last;
    last.theme = 7;
    last.scale = 4;
    last.bypassed = true;
    last.gainMode = GainMode::Normalize;
    last.driveDecibels = 12.0;
    last.normalizeDecibels = -5.0;
    auto const firstBytes = stateOf (first);
    auto const lastBytes = stateOf (last);
    open();

    // Far more restores than the GUI thread's queue holds tasks, the last one wins.
    std::thread (
        [&]
        {
            // 499 restores of the first state, then one of the last at i = 499. The thread is
            // joined before the frame below, so the restores and the frame never overlap and the
            // locals captured by reference outlive the thread.
            for (int i = 0; i < 500; ++i)
            {
                // A new stream on each pass, so that every restore reads from the beginning.
                qm::test::MemoryStream stream;
                stream.bytes = i == 499 ? lastBytes : firstBytes;
                // A fatal failure here leaves the lambda, not the test; the checks after the join
                // still run.
                ASSERT_EQ (static_cast<Steinberg::Vst::IComponent&> (plugin()).setState (&stream),
                           Steinberg::kResultOk);
            }
        })
        .join();
    // A single frame has to be enough to show the last state, however many restores came before
    // it.
    editor->frame();
    EXPECT_FLOAT_EQ (g().GetDrawScale(), 1.3f);
    EXPECT_EQ (
        tagged<ControlBase> (ControlTag::Header)->getStyle().colors.getColor (Purpose::Accent),
        qm::params::Themes[7].getColor (Purpose::Accent));
    EXPECT_EQ (tagged (ControlTag::BypassButton)->GetValue(), 1.0);
    EXPECT_EQ (tagged<ControlBase> (ControlTag::GainModeSwitch)->getValueStr(), "normalize");
    auto const* drive = plugin().GetParam (qm::Lumenfold::ParamDrive);
    EXPECT_NEAR (tagged (ControlTag::DriveKnob)->GetValue(), drive->ToNormalized (12.0), 1e-9);
    // Normalize -5 dB raised by 1 dB.
    EXPECT_NEAR (outputRange(), std::pow (10.0, -0.2), 1e-12);
}
} // namespace lumenfold::test
