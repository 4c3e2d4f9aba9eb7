#include "source/dsp/Detector.h"

#include "source/dsp/DetectorLoops.h"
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
                    std::size_t /* numChannels: every channel shares one delayed peak */,
                    std::size_t maxBlockSize)
    : gainReduction (gainReduction)
    , peakDelay (attackRange.second + maxBlockSize + 1, attackRange.second - attack)
    , holdLength (toHoldLength (hold + attack))
    , smoothing (attack == 0 ? 1 : attack, attackRange.second, maxBlockSize)
    , releaseCoefficient (releaseCoefficientFor (attack))
    , attackRange (attackRange)
    , attack (attack)
    , hold (hold)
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

void Detector::clear() noexcept
{
    peakDelay.clear();
    smoothing.clear();
    holdCounter = -1;
    heldPeak = 0.0;
    nextPeak = 0.0;
    envelope = 0.0;
}

void Detector::setAttack (std::size_t samples) noexcept
{
    attack =
        samples < attackRange.first ? attackRange.first : std::min (samples, attackRange.second);
    peakDelay.setDelay (attackRange.second - attack);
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

namespace
{
/** The peak hold with two candidates (the held peak and the largest ratio seen since it was
 * taken), then the release; the detector's state copied into locals so that the loop keeps it in
 * registers. */
struct HoldAndRelease
{
    double floor;
    std::int32_t length;
    double r;
    double peak;
    double candidate;
    std::int32_t counter;
    double released;

    [[gnu::always_inline]] double operator() (double x) noexcept
    {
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
        return released;
    }
};
} // namespace

void Detector::holdReleaseAndSmooth (double* ratios, std::size_t n) noexcept
{
    HoldAndRelease step{floorValue,  holdLength, releaseCoefficient, heldPeak, nextPeak,
                        holdCounter, envelope};
    // One pass: the release's recurrence and the three running sums overlap.
    smoothing.processWith (ratios, n,
                           [&step, ratios] (std::size_t j) noexcept { return step (ratios[j]); });
    heldPeak = step.peak;
    nextPeak = step.candidate;
    holdCounter = step.counter;
    envelope = step.released;
}

void Detector::process (ProcessingContext<double> context) noexcept
{
    auto const n = context.numSamples;
    auto* const ratios = gainReduction.data();
    // Every channel is delayed alike, so the loudest magnitude is taken first and only that one
    // stream goes through the delay: max over c of |delayed x_c| = delayed max over c of |x_c|.
    loops::loudestMagnitudes (*context.input, ratios, n);
    peakDelay.process ({ratios, n}, {ratios, n}, n);
    // max over c of (|x_c| / t) = (max over c of |x_c|) / t: division is monotonic.
    loops::overThresholdRatios (ratios, n, threshold);

    holdReleaseAndSmooth (ratios, n);

    if (context.output->numChannels() == 0)
        return;
    auto* const gains = context.output->channel (0).data();
    loops::reciprocals (ratios, gains, n);
    for (std::size_t c = 1; c < context.output->numChannels(); ++c)
        std::copy_n (gains, n, context.output->channel (c).data());
}
} // namespace qm::dsp
