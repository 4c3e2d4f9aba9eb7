#include "source/control/oscilloscope/OscilloscopeProcessor.h"

#include "source/dsp/AbsMinMax.h"
#include "source/dsp/DenormalStopper.h"
#include "source/dsp/MinMax.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qm::control
{
namespace
{
constexpr double NothingPending = std::numeric_limits<double>::quiet_NaN();

// Floor of a non-negative quantity as a count; negatives and NaN count as 0.
std::size_t floorCount (double value) noexcept
{
    return value > 0.0 ? static_cast<std::size_t> (value) : 0;
}

// Folds one display value of the feed; nothing folded (outside the ring) leaves min > max.
template <typename Accumulator, typename Feed>
std::pair<double, double> fold (Feed const& feed, std::size_t channel, std::size_t index,
                                Accumulator accumulator)
{
    feed.getDisplayValue (channel, index, accumulator);
    return accumulator.result();
}
} // namespace

template <std::uint8_t N>
OscilloscopeProcessor<N>::OscilloscopeProcessor (Feed& feedIn, double rate, double maxWindow,
                                                 double window, std::size_t widthPixels)
    : feed (feedIn)
    , sampleRate (rate)
    , maxWindowSeconds (maxWindow)
    , width (std::max<std::size_t> (widthPixels, 1))
    , stabilizer (rate, StabilizerLowPassHz, StabilizerSilenceSeconds, StabilizerSilenceThreshold)
    , pendingRate (NothingPending)
    , ownerThread (std::this_thread::get_id())
{
    for (auto& ring : minMax)
        ring = Ring (2 * width, Pair{0.0, 0.0});
    updateWindow (window);
}

template <std::uint8_t N>
void OscilloscopeProcessor<N>::setSampleRate (double rate) noexcept
{
    // seq_cst: the draw's exchange either sees this rate or runs before it was stored.
    pendingRate.store (rate);
    if (std::this_thread::get_id() == ownerThread)
        applyPendingSampleRate();
}

template <std::uint8_t N>
bool OscilloscopeProcessor<N>::applyPendingSampleRate() noexcept
{
    auto const rate = pendingRate.exchange (NothingPending); // seq_cst: pairs with setSampleRate
    if (std::isnan (rate))
        return false;
    sampleRate = rate;
    stabilizer.setSampleRate (rate);
    updateWindow (windowSeconds);
    return true;
}

template <std::uint8_t N>
void OscilloscopeProcessor<N>::setManualOffset (bool on) noexcept
{
    manualOffset = on;
    updateWindow (windowSeconds);
}

template <std::uint8_t N>
void OscilloscopeProcessor<N>::updateWindow (double seconds) noexcept
{
    windowSeconds = std::max (MinWindowSeconds, seconds);
    windowSamples = windowSeconds * sampleRate;
    // At least one frame per point, whatever the rate.
    auto const perPoint =
        std::max<std::size_t> (floorCount (std::ceil (windowSamples * 0.5 / double (width))), 1);
    samplesPerPoint.exchange (perPoint); // seq_cst, as every write of the three atomics
    points = floorCount (windowSamples / double (perPoint));
    auto const span = manualOffset
                          ? sampleRate * (maxWindowSeconds - windowSeconds) / double (perPoint)
                          : sampleRate / (double (perPoint) * 10.0);
    lookback.exchange (floorCount (span));
    recalculate.exchange (true);
}

template <std::uint8_t N>
std::size_t OscilloscopeProcessor<N>::refresh (OscilloscopeSettings const& settings)
{
    applyPendingSampleRate();
    auto const perPoint = samplesPerPoint.load();
    auto const drained = feed.drain (lookback.load() + points, perPoint);
    auto const n = std::min (points, drained / perPoint);
    auto const offset = calculateIndexOffset (settings.channels);
    calculateResults (n, offset, settings);
    return drained;
}

template <std::uint8_t N>
std::size_t
OscilloscopeProcessor<N>::calculateIndexOffset (std::vector<std::uint8_t> const& channels)
{
    auto const back = lookback.load();
    if (manualOffset)
        return floorCount (manualPosition * double (back));
    if (! stabilize)
        return back;

    qm::dsp::DenormalStopper const noDenormals;
    stabilizer.reset();
    if (channels.empty())
        return 0;
    // While a reset of the feed leaves it shorter than window and look-back, there is no
    // look-back to search: keep the newest window.
    if (feed.getValueCount() < back + points)
        return back;
    auto const perPoint = samplesPerPoint.load();
    feed.visitWindowFrames (back * perPoint,
                            [&] (typename Feed::Frame const& frame)
                            {
                                // One channel feeds its value as it is (-0.0 stays negative).
                                double sum = 0.0;
                                bool first = true;
                                for (auto const c : channels)
                                    if (c < N)
                                    {
                                        sum = first ? frame[c] : sum + frame[c];
                                        first = false;
                                    }
                                stabilizer.feed (sum);
                            });
    if (stabilizer.silenceDetected())
        return back;
    if (auto const crossing = stabilizer.getResult())
        return *crossing / perPoint;
    return back;
}

template <std::uint8_t N>
void OscilloscopeProcessor<N>::calculateResults (std::size_t n, std::size_t offset,
                                                 OscilloscopeSettings const& settings)
{
    if (recalculate.exchange (false) || stabilize) // seq_cst: see updateWindow
        n = points;
    if (n == 0)
        return;
    // The feed's window is the newest values that fit its ring. When it holds fewer than asked
    // for (its ring was just reset for another rate), the values stay aligned on the newest
    // frame and the points before its start show the feed's initial value.
    auto const wanted = lookback.load() + points;
    auto const held = feed.getValueCount();
    auto const missing = wanted > held ? wanted - held : 0;
    for (std::size_t c = 0; c < N; ++c)
    {
        auto& ring = minMax[c];
        for (std::size_t k = 0; k < n; ++k)
        {
            auto const index = points + offset - n + k;
            Pair pair{1.0, 0.0};
            if (index >= missing)
                pair = settings.absolute
                           ? fold (feed, c, index - missing, qm::dsp::AbsMinMax<double>{})
                           : fold (feed, c, index - missing, qm::dsp::MinMax<double>{});
            // Nothing folded (or only NaN): the feed's initial value, never the start values.
            if (! (pair.first <= pair.second))
                pair = initialPair (c, settings.absolute);
            ring.push_back (pair);
        }
    }
}

template <std::uint8_t N>
typename OscilloscopeProcessor<N>::Pair
OscilloscopeProcessor<N>::initialPair (std::size_t channel, bool absolute) const noexcept
{
    auto const value = feed.getInitValue()[channel];
    auto const shown = absolute ? std::abs (value) : value;
    return {shown, shown};
}

template class OscilloscopeProcessor<1>;
template class OscilloscopeProcessor<2>;
} // namespace qm::control
