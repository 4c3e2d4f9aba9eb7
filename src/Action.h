#pragma once

#include "src/State.h"

#include <cstdint>

namespace qm
{
class Lumenfold;
}

namespace iplug::igraphics
{
class IControl;
class IGraphics;
} // namespace iplug::igraphics

/**
 * Operations that controls and the plug-in trigger, grouped by concern. `getValue` reads the
 * state record, `updateProcessor` puts a stored value into effect (Action.cpp); `control` serves
 * a user's choice in a control and `updateUI` shows a stored value in the open editor
 * (EditorActions.cpp). None of them hold state or take a lock. The editor-side halves find the
 * editor's controls by tag, skip a control that is missing or of another class, and run on the
 * GUI thread.
 */
namespace qm::action
{
/**
 * Shows the group of the tab switch's selected cell and hides the other two (Limiter,
 * Settings, About groups, in this order). Stops at the first step that finds no editor.
 */
void selectTab (Lumenfold& plugin, iplug::igraphics::IControl* tabSwitch);

/**
 * Applies theme `theme` (0..8): the panel background takes its background colour and every
 * control of "ThemeGroup" its palette. With `store` the theme is stored as the user's choice.
 */
void setTheme (Lumenfold& plugin, int theme, bool store);

/**
 * Resizes the editor to 1040 x 480 units at the factor of scale `scale` (0..5), the host's
 * window too. With `store` the scale is stored as the user's choice.
 */
void setScale (Lumenfold& plugin, int scale, bool store);

/** The plug-in's own bypass. */
namespace Bypass
{
/** The record's `bypassed`. [any thread] */
bool getValue (Lumenfold& plugin);
/** Nothing to do: the audio thread reads `bypassed` itself every block. [any thread] */
void updateProcessor (Lumenfold& plugin, bool bypassed);
/** Stores the button's value (not 0 = bypassed) and disables or enables the five displays. */
void control (iplug::igraphics::IControl* button, Lumenfold& plugin);
/** Disables (bypassed) or enables the three oscilloscopes and the two meters of `graphics`. */
void updateUI (iplug::igraphics::IGraphics* graphics, bool bypassed);
} // namespace Bypass

/** The active limiter model. */
namespace LimiterModel
{
/** The record's `activeLimiterModel`. [any thread] */
int getValue (Lumenfold& plugin);
/**
 * Selects `model` (an existing model index): the bypass delay takes its latency and the host
 * is told it. A negative index is ignored. [recalling thread or main thread]
 */
void updateProcessor (Lumenfold& plugin, int model);
/** Stores `model`; when it differs from the active one, selects it and shows its latency. */
void control (Lumenfold& plugin, int model);
/** Shows the latency of `model` in the latency text: "latency: " + ms with one decimal + " ms". */
void updateUI (iplug::igraphics::IGraphics* graphics, int model);
} // namespace LimiterModel

/** How the output gain is chosen. */
namespace GainMode
{
/** The record's `gainMode`. [any thread] */
qm::state::GainMode getValue (Lumenfold& plugin);
/**
 * Re-sends the output gain of `mode`: "compensate" for Compensate, "normalize" for Normalize
 * (through the plug-in's OnParamChange, source UI); any other value does nothing. The plug-in
 * sends the gain only when the stored mode matches. [recalling thread or main thread]
 */
void updateProcessor (Lumenfold& plugin, qm::state::GainMode mode);
/** Stores the switch's mode (0 compensate, 1 normalize), re-sends the output gain of that mode
 *  and shows it. */
void control (iplug::igraphics::IControl* gainModeSwitch, Lumenfold& plugin);
/**
 * Shows `mode`: the output oscilloscope's range for its ceiling, the switch's text
 * ("compensate" or "normalize"), the knob of the mode at full and the other at half opacity.
 */
void updateUI (iplug::igraphics::IGraphics* graphics, qm::state::GainMode mode);
} // namespace GainMode

/** The "Sr1:preserve" macro of Sorrel One. */
namespace SorrelOnePreservation
{
/** Attack, release and hold in host-rate samples. */
struct Times
{
    std::uint64_t attackSamples = 0;
    std::uint64_t releaseSamples = 0;
    std::uint64_t holdSamples = 0;
};

/**
 * The times of "Sr1:preserve" at `percent` (clamped to 0..100) for the host rate `sampleRate`
 * (Hz): each time in ms becomes ceil(ms x rate x 0.001) samples. Pure. [any thread]
 */
Times times (double percent, double sampleRate) noexcept;

/**
 * Pushes attack, release and hold (host-rate samples, in that order) derived from the current
 * "Sr1:preserve" to the active model. [thread of the parameter change]
 */
void update (Lumenfold& plugin);
} // namespace SorrelOnePreservation

/** The "Sr1:saturate" macro of Sorrel One. */
namespace SorrelOneSaturation
{
/** Pushes the saturation amount 0..1 of the current "Sr1:saturate" to the active model. */
void update (Lumenfold& plugin);
} // namespace SorrelOneSaturation
} // namespace qm::action
