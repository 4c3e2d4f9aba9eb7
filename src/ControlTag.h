#pragma once

namespace qm
{
/** The tags under which the editor attaches its tagged controls; every other control is
 *  attached with -1. The plug-in, the actions and the editor find controls by these tags. */
enum class ControlTag : int
{
    Header = 0,
    TabSwitch = 1,
    DriveKnob = 2,
    ThresholdSlider = 3,
    GainModeSwitch = 4,
    NormalizeKnob = 5,
    CompensateKnob = 6,
    BypassButton = 7,
    InputScope = 8,
    InputMeter = 9,
    OutputMeter = 10,
    GainReductionScope = 11,
    OutputScope = 12,
    LimiterGroup = 13,
    SettingsGroup = 14,
    AboutGroup = 15,
    LatencyText = 16,
    PreserveKnob = 17,
    SaturateKnob = 18
};

/** Number of tagged controls (tags 0 to 18). */
inline constexpr int NumControlTags = 19;

/** The tag as the graphics context takes it. */
constexpr int tagOf (ControlTag tag) noexcept { return static_cast<int> (tag); }
} // namespace qm
