#include "source/dsp/Detector.h"

#include "source/utils/Overload.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::dsp
{
namespace
{
double releaseCoefficientFor (std::size_t releaseSamples) noexcept
{
    // After releaseSamples steps the release has covered 99 % of the way (-40 dB).
    return std::pow (0.01, 1.0 / static_cast<double> (std::max (releaseSamples, std::size_t{1})));
}

std::int32_t toHoldLength (std::size_t samples) noexcept
{
    return static_cast<std::int32_t> (samples);
}
} // namespace

Detector::Detector (std::vector<double>& gainReduction, std::size_t attack,
                    std::pair<std::size_t, std::size_t> attackRange, std::size_t hold,
                    std::size_t numChannels, std::size_t maxBlockSize)
    : gainReduction (gainReduction)
    , delayedInput (numChannels, maxBlockSize)
    // Room for a whole block beyond the largest delay keeps the lines on their bulk-copy path.
    , inputDelay (numChannels, attackRange.second - attack, attackRange.second + maxBlockSize + 1)
    , holdLength (toHoldLength (hold + attack))
    , smoothing (attack == 0 ? 1 : attack, attackRange.second, maxBlockSize)
    , releaseCoefficient (releaseCoefficientFor (attack))
    , attackRange (attackRange)
    , attack (attack)
    , hold (hold)
    , scratch (maxBlockSize, 0.0)
{
}

void Detector::perform (Command const& command) noexcept
{
    std::visit (qm::utils::Overload{[] (std::monostate) {},
                                    [this] (SetAttackSamples const& c) { setAttack (c.samples); },
                                    [this] (SetReleaseSamples const& c)
                                    { releaseCoefficient = releaseCoefficientFor (c.samples); },
                                    [this] (SetHoldSamples const& c)
                                    {
                                        hold = c.samples;
                                        rebuildHoldLength();
                                    },
                                    [this] (SetThreshold<double> const& c) { threshold = c.value; },
                                    [] (SetOutputGain<double> const&) {}},
                command);
}

void Detector::setAttack (std::size_t samples) noexcept
{
    attack =
        samples < attackRange.first ? attackRange.first : std::min (samples, attackRange.second);
    inputDelay.perform (SetDelaySamples{attackRange.second - attack});
    rebuildHoldLength();
    smoothing.setStageLength (attack < 3 ? 1 : attack / 3);
}

void Detector::rebuildHoldLength() noexcept
{
    auto const newLength = toHoldLength (hold + attack);
    // The held peak's remaining time moves by as much as the hold length; the sum is formed in
    // 64 bits so that it cannot overflow.
    auto const counter = static_cast<std::int64_t> (holdCounter) + newLength - holdLength;
    holdCounter = counter < 0 ? 0
                              : static_cast<std::int32_t> (std::min<std::int64_t> (
                                    counter, std::numeric_limits<std::int32_t>::max()));
    holdLength = newLength;
}

void Detector::holdAndRelease (double* ratios, std::size_t n) noexcept
{
    // Peak hold with two candidates (the held peak and the largest ratio seen since it was
    // taken), then the release. The state lives in locals so the loop keeps it in registers.
    auto const floor = floorValue;
    auto const length = holdLength;
    auto const r = releaseCoefficient;
    auto peak = heldPeak;
    auto candidate = nextPeak;
    auto counter = holdCounter;
    auto released = envelope;
    for (std::size_t j = 0; j < n; ++j)
    {
        auto const x = ratios[j];
        auto y = floor;
        if (x > peak)
        {
            peak = x;
            counter = length;
            candidate = floor;
            y = x;
        }
        else if (counter > -2)
        {
            auto const expires = counter == 0;
            --counter;
            if (! expires)
            {
                if (x > candidate)
                    candidate = x;
                y = peak;
            }
            else
            {
                auto const successor = candidate > x ? candidate : x;
                if (successor > floor)
                {
                    peak = successor;
                    y = successor;
                    if (x > candidate)
                    {
                        counter = length;
                        candidate = floor;
                    }
                    else
                    {
                        // The older candidate was seen at least one sample ago.
                        candidate = x > floor ? x : floor;
                        counter = length - 1;
                    }
                }
                else
                {
                    peak = floor;
                }
            }
        }
        released = std::max (y, (released - y) * r + y);
        ratios[j] = released;
    }
    heldPeak = peak;
    nextPeak = candidate;
    holdCounter = counter;
    envelope = released;
}

void Detector::process (ProcessingContext<double> context) noexcept
{
    auto const n = context.numSamples;
    inputDelay.process ({n, context.input, &delayedInput, nullptr});

    auto* const __restrict ratios = gainReduction.data();
    std::fill_n (ratios, n, 1.0);
    auto const t = threshold;
    for (std::size_t c = 0; c < delayedInput.numChannels(); ++c)
    {
        auto const* const __restrict samples = std::as_const (delayedInput).channel (c).data();
        for (std::size_t j = 0; j < n; ++j)
        {
            // max (1, a / t) is a / t when a > t and 1 otherwise, also for a that is not a
            // number; written without a branch so that the loop vectorises.
            auto const v = std::max (1.0, std::abs (samples[j]) / t);
            ratios[j] = std::max (ratios[j], v);
        }
    }

    holdAndRelease (ratios, n);
    smoothing.process ({ratios, n}, scratch, n);

    if (context.output->numChannels() == 0)
        return;
    auto* const __restrict gains = context.output->channel (0).data();
    for (std::size_t j = 0; j < n; ++j)
        gains[j] = 1.0 / ratios[j];
    for (std::size_t c = 1; c < context.output->numChannels(); ++c)
        std::copy_n (gains, n, context.output->channel (c).data());
}
} // namespace qm::dsp
