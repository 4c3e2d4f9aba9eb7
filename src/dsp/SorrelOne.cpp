#include "src/dsp/SorrelOne.h"

#include "source/dsp/Detector.h"
#include "src/Params.h"
#include "src/dsp/Amplifier.h"
#include "src/dsp/ModelLoops.h"
#include "src/dsp/Saturation.h"
#include "source/utils/Overload.h"

#include <gsl/assert>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <variant>

namespace qm::dsp
{
namespace
{
/** Input samples the converter's first resampler needs before its first output (0 when it has
 * no channels). */
std::size_t inputLatency (SampleRateConverter const& converter) noexcept
{
    if (converter.resamplers.empty())
        return 0;
    return static_cast<std::size_t> (
        std::max (converter.resamplers.front()->getInLenBeforeOutPos (0), 0));
}

/** The limiter command with its time scaled by factor; other commands unchanged. */
LimiterProtocol::Command toLimiterCommand (SorrelOne::Command const& command,
                                           std::size_t factor) noexcept
{
    return std::visit (
        qm::utils::Overload{
            [] (std::monostate) -> LimiterProtocol::Command { return std::monostate{}; },
            [factor] (SetAttackSamples const& c) -> LimiterProtocol::Command
            { return SetAttackSamples{c.samples * factor}; },
            [factor] (SetReleaseSamples const& c) -> LimiterProtocol::Command
            { return SetReleaseSamples{c.samples * factor}; },
            [factor] (SetHoldSamples const& c) -> LimiterProtocol::Command
            { return SetHoldSamples{c.samples * factor}; },
            [] (SetThreshold<double> const& c) -> LimiterProtocol::Command { return c; },
            [] (SetOutputGain<double> const& c) -> LimiterProtocol::Command { return c; },
            [] (SaturationAmount const&) -> LimiterProtocol::Command { return std::monostate{}; }},
        command);
}
} // namespace

SorrelOne::SorrelOne (double sampleRate, std::size_t numChannels, std::size_t maxBlockSize,
                      std::vector<Frame>& preLimiterSignal, std::vector<Frame>& postLimiterSignal,
                      std::vector<double>& gainReduction)
    : preLimiterSignal (preLimiterSignal)
    , postLimiterSignal (postLimiterSignal)
    , gainReduction (gainReduction)
    , factor (qm::params::oversampling (sampleRate))
    , saturationGain (maxBlockSize * factor, 1.0)
    , limitedBuffer (numChannels, maxBlockSize * factor)
    , upsampledBuffer (numChannels, maxBlockSize * factor)
    , upsampler (sampleRate, qm::params::overSampledRate (sampleRate),
                 qm::params::aliasFilterCutoff (sampleRate), numChannels, maxBlockSize)
    , downsampler (qm::params::overSampledRate (sampleRate), sampleRate,
                   qm::params::aliasFilterCutoff (sampleRate), numChannels, maxBlockSize * factor)
{
    auto const maxOversampled = maxBlockSize * factor;
    Expects (preLimiterSignal.size() >= maxOversampled);
    Expects (postLimiterSignal.size() >= maxOversampled);
    Expects (gainReduction.size() >= maxOversampled);

    auto const rate = qm::params::overSampledRate (sampleRate);
    auto const upLatency = inputLatency (upsampler);
    auto const downLatency = inputLatency (downsampler);
    // The longest attack plus hold (4 ms); the look-ahead is padded so that the downsampler's
    // delay plus the limiter's is a whole number of host samples plus the rounding term.
    auto const longest = static_cast<std::size_t> (std::ceil (4.0 * rate * 0.001));
    auto const remainder = (downLatency + longest) % factor;
    auto const padding = remainder != 0 ? factor - remainder : 0;
    lookahead = padding + longest + factor / 2 + 1;
    auto const shortest = static_cast<std::size_t> (std::ceil ((rate + rate) * 0.001));

    auto detector = std::make_unique<Detector> (
        gainReduction, shortest, std::pair{shortest, lookahead}, 0, numChannels, maxOversampled);
    auto amplifier = std::make_unique<Amplifier> (1.0, rate, numChannels, maxOversampled);
    detectorPart = detector.get();
    amplifierPart = amplifier.get();
    limiter.emplace (std::move (detector), std::move (amplifier), numChannels, maxOversampled,
                     lookahead);
    latencySamples = (downLatency + lookahead) / factor + upLatency;
    // Room for a whole block beyond the delay keeps the line on its bulk-copy path.
    gainDelay.emplace (lookahead + maxOversampled + 1, lookahead);
}

SorrelOne::SorrelOne (SorrelOne&& other) noexcept
    : preLimiterSignal (other.preLimiterSignal)
    , postLimiterSignal (other.postLimiterSignal)
    , gainReduction (other.gainReduction)
    , factor (other.factor)
    , saturationGain (std::move (other.saturationGain))
    , gainDelay (std::move (other.gainDelay))
    , unityGainSamples (other.unityGainSamples)
    , lookahead (other.lookahead)
    , latencySamples (other.latencySamples)
    , limitedBuffer (std::move (other.limitedBuffer))
    , upsampledBuffer (std::move (other.upsampledBuffer))
    , limiter (std::move (other.limiter))
    , detectorPart (other.detectorPart)
    , amplifierPart (other.amplifierPart)
    , upsampler (std::move (other.upsampler))
    , downsampler (std::move (other.downsampler))
    , saturationDrive (other.saturationDrive.load())
    , threshold (other.threshold.load())
    , outputGain (other.outputGain.load())
    , appliedAttack (other.appliedAttack)
    , appliedRelease (other.appliedRelease)
    , appliedHold (other.appliedHold)
{
    latestTimes.attack.store (other.latestTimes.attack.load());
    latestTimes.release.store (other.latestTimes.release.load());
    latestTimes.hold.store (other.latestTimes.hold.load());
}

SorrelOne& SorrelOne::operator= (SorrelOne&& other) noexcept
{
    preLimiterSignal = other.preLimiterSignal;
    postLimiterSignal = other.postLimiterSignal;
    gainReduction = other.gainReduction;
    factor = other.factor;
    saturationGain = std::move (other.saturationGain);
    gainDelay = std::move (other.gainDelay);
    unityGainSamples = other.unityGainSamples;
    lookahead = other.lookahead;
    latencySamples = other.latencySamples;
    limitedBuffer = std::move (other.limitedBuffer);
    upsampledBuffer = std::move (other.upsampledBuffer);
    limiter = std::move (other.limiter);
    detectorPart = other.detectorPart;
    amplifierPart = other.amplifierPart;
    upsampler = std::move (other.upsampler);
    downsampler = std::move (other.downsampler);
    saturationDrive.store (other.saturationDrive.load());
    threshold.store (other.threshold.load());
    outputGain.store (other.outputGain.load());
    latestTimes.attack.store (other.latestTimes.attack.load());
    latestTimes.release.store (other.latestTimes.release.load());
    latestTimes.hold.store (other.latestTimes.hold.load());
    appliedAttack = other.appliedAttack;
    appliedRelease = other.appliedRelease;
    appliedHold = other.appliedHold;
    return *this;
}

void SorrelOne::push (Command const& command) noexcept
{
    if (auto const* amount = std::get_if<SaturationAmount> (&command))
    {
        perform (*amount);
        return;
    }
    auto const scaled = toLimiterCommand (command, factor);
    limiter->push (scaled);
    storeLatest (scaled);
}

void SorrelOne::storeLatest (LimiterProtocol::Command const& command) noexcept
{
    // seq_cst: stores from several threads are ordered, the last one wins.
    std::visit (
        qm::utils::Overload{
            [this] (SetThreshold<double> const& c) { threshold.exchange (c.value); },
            [this] (SetOutputGain<double> const& c) { outputGain.exchange (c.value); },
            [this] (SetAttackSamples const& c) { latestTimes.attack.exchange (c.samples); },
            [this] (SetReleaseSamples const& c) { latestTimes.release.exchange (c.samples); },
            [this] (SetHoldSamples const& c) { latestTimes.hold.exchange (c.samples); },
            [] (auto const&) {}},
        command);
}

void SorrelOne::applyLatestTimes() noexcept
{
    // Performing a time that is already in effect changes nothing, so the queue having done it
    // before does no harm.
    auto apply = [this] (std::atomic<std::size_t> const& latest, std::size_t& applied, auto make)
    {
        auto const value = latest.load();
        if (value == NoTime || value == applied)
            return;
        limiter->perform (make (value));
        applied = value;
    };
    apply (latestTimes.attack, appliedAttack, [] (std::size_t v) { return SetAttackSamples{v}; });
    apply (latestTimes.release, appliedRelease,
           [] (std::size_t v) { return SetReleaseSamples{v}; });
    apply (latestTimes.hold, appliedHold, [] (std::size_t v) { return SetHoldSamples{v}; });
}

void SorrelOne::perform (Command const& command) noexcept
{
    if (auto const* amount = std::get_if<SaturationAmount> (&command))
    {
        // seq_cst: stores from several threads are ordered, the last one wins.
        saturationDrive.exchange (amount->value * 2.3 + 0.1);
        return;
    }
    auto const scaled = toLimiterCommand (command, factor);
    limiter->perform (scaled);
    storeLatest (scaled);
}

void SorrelOne::update() noexcept
{
    limiter->update();
    // A full queue drops what does not fit while no block runs; the settings must still follow
    // the last value pushed from any thread. Both commands change nothing when they repeat the
    // value in effect.
    limiter->perform (SetThreshold<double>{threshold.load()});
    limiter->perform (SetOutputGain<double>{outputGain.load()});
    applyLatestTimes();
}

void SorrelOne::process (ProcessingContext<double> context) noexcept
{
    // One value of each atomic for the whole block.
    auto const t = threshold.load();
    auto const drive = saturationDrive.load();
    auto const n = context.numSamples;
    auto const oversampled = n * factor;

    upsampler.process ({n, context.input, &upsampledBuffer, nullptr});
    copyFrames (upsampledBuffer, preLimiterSignal.get(), oversampled);

    auto gains = gsl::span<double> (saturationGain.data(), oversampled);
    auto const saturating = drive > 0.1;
    // Once the last L gains that entered the delay are all 1, the delayed gains of a block
    // without saturation are all 1 too, wherever the ring stands: the delay, and the product
    // with the limiter's reduction, change nothing then.
    auto const unityGains = ! saturating && unityGainSamples >= lookahead;
    if (! unityGains)
    {
        std::fill (gains.begin(), gains.end(), 1.0);
        if (saturating)
            saturateLinked (upsampledBuffer, gains, oversampled, t, drive);
        // Aligns each saturation gain with the limiter's audio delay, for the display.
        gainDelay->process (gains, gains, oversampled);
        unityGainSamples = saturating ? 0 : std::min (unityGainSamples + oversampled, lookahead);
    }

    limiter->process ({oversampled, &upsampledBuffer, &limitedBuffer, nullptr});
    downsampler.process ({oversampled, &limitedBuffer, context.output, nullptr});

    if (! unityGains)
        loops::multiplyInPlace (gainReduction.get().data(), gains.data(), oversampled);
    copyFrames (limitedBuffer, postLimiterSignal.get(), oversampled);
}

void SorrelOne::clear() noexcept
{
    upsampler.clear();
    downsampler.clear();
    for (auto* buffer : {&upsampledBuffer, &limitedBuffer})
        for (std::size_t c = 0; c < buffer->numChannels(); ++c)
            std::fill (buffer->channel (c).begin(), buffer->channel (c).end(), 0.0);
    std::fill (saturationGain.begin(), saturationGain.end(), 1.0);
    gainDelay->clear();
    unityGainSamples = 0;
    limiter->clearDelay();
    detectorPart->clear();
    amplifierPart->clear();
}

void SorrelOne::copyFrames (MultiChannelBuffer<double> const& source, std::vector<Frame>& frames,
                            std::size_t n) const noexcept
{
    if (source.numChannels() == 0)
        return;
    // A mono model shows its one channel on both sides.
    loops::interleave (source.channel (0).data(),
                       source.channel (source.numChannels() > 1 ? 1 : 0).data(), frames.data(), n);
}
} // namespace qm::dsp
