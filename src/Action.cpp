/*
 * Carries stored values and macro parameters over to the audio side. The getters load atomics from
 * the state record; the update functions either call back into the plug-in or turn a parameter
 * into commands and push them to the active limiter model. Nothing is kept here between calls.
 */
#include "src/Action.h"

#include "src/Lumenfold.h"
#include "src/Params.h"

#include <cmath>
#include <cstdint>

namespace qm::action
{
namespace
{
// Host-rate samples of a time in milliseconds, rounded up.
std::uint64_t toSamples (double milliseconds, double sampleRate) noexcept
{
    // Rounding up keeps a short time above zero from becoming 0 samples: 1.5 ms at 44100 Hz is
    // 66.15, which gives 67.
    return static_cast<std::uint64_t> (std::ceil (milliseconds * sampleRate * 0.001));
}
} // namespace

bool Bypass::getValue (Lumenfold& plugin) { return plugin.getState().bypassed.load(); }

void Bypass::updateProcessor (Lumenfold&, bool) {}

int LimiterModel::getValue (Lumenfold& plugin)
{
    return plugin.getState().activeLimiterModel.load();
}

void LimiterModel::updateProcessor (Lumenfold& plugin, int model)
{
    // A negative index would wrap to a huge std::size_t in the cast.
    if (model >= 0)
        plugin.selectLimiterModel (static_cast<std::size_t> (model));
}

qm::state::GainMode GainMode::getValue (Lumenfold& plugin)
{
    return plugin.getState().gainMode.load();
}

void GainMode::updateProcessor (Lumenfold& plugin, qm::state::GainMode mode)
{
    // The mode must be stored in the state before this call, as GainMode::control does, or the
    // plug-in will not send the gain.
    switch (mode)
    {
        case qm::state::GainMode::Compensate:
            plugin.OnParamChange (Lumenfold::ParamCompensate, iplug::kUI, -1);
            break;
        case qm::state::GainMode::Normalize:
            plugin.OnParamChange (Lumenfold::ParamNormalize, iplug::kUI, -1);
            break;
        default:
            break;
    }
}

SorrelOnePreservation::Times SorrelOnePreservation::times (double percent,
                                                           double sampleRate) noexcept
{
    auto const x = qm::params::normalizeSorrelOnePreserve (percent);
    // Attack and hold run against the macro and release runs with it: x = 0.25 reads attack and
    // hold at 0.75 of their normalised ranges, release at 0.25.
    return {toSamples (qm::params::denormalizeAttack (1.0 - x), sampleRate),
            toSamples (qm::params::denormalizeRelease (x), sampleRate),
            toSamples (qm::params::denormalizeHold (1.0 - x), sampleRate)};
}

void SorrelOnePreservation::update (Lumenfold& plugin)
{
    auto const t =
        times (plugin.GetParam (Lumenfold::ParamPreserve)->Value(), plugin.GetSampleRate());
    plugin.withActiveLimiter (
        [&] (qm::dsp::SorrelOne& model)
        {
            model.push (qm::dsp::SetAttackSamples{t.attackSamples});
            model.push (qm::dsp::SetReleaseSamples{t.releaseSamples});
            model.push (qm::dsp::SetHoldSamples{t.holdSamples});
        });
}

void SorrelOneSaturation::update (Lumenfold& plugin)
{
    auto const percent = plugin.GetParam (Lumenfold::ParamSaturate)->Value();
    auto const amount = qm::params::normalizeSaturation (percent);
    plugin.withActiveLimiter ([&] (qm::dsp::SorrelOne& model)
                              { model.push (qm::dsp::SaturationAmount{amount}); });
}
} // namespace qm::action
