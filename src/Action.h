#pragma once

#include "src/State.h"

#include <cstdint>

namespace qm
{
class Lumenfold;
}

/**
 * Operations that controls and the plug-in trigger, grouped by concern. These are the halves
 * that face the processor: `getValue` reads the state record, `updateProcessor` puts a stored
 * value into effect. None of them hold state or take a lock.
 */
namespace qm::action
{
/** The plug-in's own bypass. */
namespace Bypass
{
/** The record's `bypassed`. [any thread] */
bool getValue (Lumenfold& plugin);
/** Nothing to do: the audio thread reads `bypassed` itself every block. [any thread] */
void updateProcessor (Lumenfold& plugin, bool bypassed);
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
