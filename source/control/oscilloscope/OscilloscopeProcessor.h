#pragma once

#include "source/control/DisplayInterface.h"
#include "source/control/oscilloscope/OscilloscopeSettings.h"
#include "source/control/oscilloscope/Stabilizer.h"

#include <boost/circular_buffer.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

namespace qm::control
{
/**
 * Turns the frames of a display feed into one (minimum, maximum) pair per point of an
 * oscilloscope window, about two points per pixel column: the feed is drained in whole points,
 * only the points whose frames arrived since the last draw are computed, and per channel a ring
 * of 2 x width pairs keeps the newest ones, oldest first.
 *
 * Threads: everything runs on the thread that built the processor (the main thread), except
 * setSampleRate, which the host may call from its set-up thread while a draw runs. Such a call
 * only stores the new rate in an atomic hand-over slot; the main thread takes it at the start of
 * its next draw (applyPendingSampleRate) and recomputes the window there, so the plain window
 * fields and the stabiliser are never written while a draw reads them. Decimation, look-back and
 * the recalculation flag are atomics besides. Not copied.
 */
template <std::uint8_t N>
class OscilloscopeProcessor
{
public:
    using Feed = DisplayInterface<N>;
    /** (minimum, maximum) of one point. */
    using Pair = std::pair<double, double>;
    using Ring = boost::circular_buffer<Pair>;

    /** Shortest window, seconds. */
    static constexpr double MinWindowSeconds = 0.001;
    /** The stabiliser's low-pass cut-off (Hz), silence length (s) and threshold (linear). */
    static constexpr double StabilizerLowPassHz = 20.0;
    static constexpr double StabilizerSilenceSeconds = 0.001;
    static constexpr double StabilizerSilenceThreshold = 0.0001;

    /**
     * Reads feed (which must outlive the processor) at sampleRate frames per second; shows
     * windowSeconds (at least 0.001) of a look-back of at most maxWindowSeconds over width
     * pixels (0 counts as 1). The rings start full of (0, 0). Throws std::length_error
     * ("circular_buffer") when 2 x width exceeds the largest ring. [main thread]
     */
    OscilloscopeProcessor (Feed& feed, double sampleRate, double maxWindowSeconds,
                           double windowSeconds, std::size_t width);
    OscilloscopeProcessor (OscilloscopeProcessor const&) = delete;
    OscilloscopeProcessor& operator= (OscilloscopeProcessor const&) = delete;

    /** New frame rate of the feed (Hz). From the building thread it takes effect at once;
     *  from any other thread at the building thread's next draw. The rings keep their contents
     *  and the next draw recomputes every point. [any thread] */
    void setSampleRate (double rate) noexcept;
    /** Applies a rate handed over by setSampleRate from another thread; true when there was
     *  one. The draw calls it first. [main thread] */
    bool applyPendingSampleRate() noexcept;

    /** One draw's work: takes a pending rate, drains the feed in whole points and appends the
     *  pairs of the new points (all of them after a rate change or while stabilising). Returns
     *  the frames drained. [main thread] */
    std::size_t refresh (OscilloscopeSettings const& settings);
    /** Index, in points from the first point the feed delivers, of the window's first point:
     *  the manual position, a stabilised start, or the newest window (lookback). [main thread] */
    std::size_t calculateIndexOffset (std::vector<std::uint8_t> const& channels);
    /** Appends the pairs of the n newest points of the window at offset (every point when
     *  stabilising or after a rate change) to every channel's ring. [main thread] */
    void calculateResults (std::size_t n, std::size_t offset, OscilloscopeSettings const& settings);

    /** Aligns the window on the last falling zero crossing of the look-back. [main thread] */
    void setStabilize (bool on) noexcept { stabilize = on; }
    /** Lets manualPosition set the window's start within a look-back of maxWindowSeconds; the
     *  window is recomputed. [main thread] */
    void setManualOffset (bool on) noexcept;
    /** Start of the window in manual-offset mode, as a fraction of the look-back. [main thread] */
    void setManualPosition (double position) noexcept { manualPosition = position; }

    double getSampleRate() const noexcept { return sampleRate; }
    double getMaxWindowSeconds() const noexcept { return maxWindowSeconds; }
    double getWindowSeconds() const noexcept { return windowSeconds; }
    double getWindowSamples() const noexcept { return windowSamples; }
    /** Pairs that make up the window. */
    std::size_t getPoints() const noexcept { return points; }
    /** Width of the scope in pixels. */
    std::size_t getWidth() const noexcept { return width; }
    /** Points before the window that the feed keeps available. */
    std::size_t getLookback() const noexcept { return lookback.load(); }
    /** Feed frames folded into one point. */
    std::size_t getSamplesPerPoint() const noexcept { return samplesPerPoint.load(); }
    /** Whether the next result calculation recomputes every point. */
    bool needsRecalculation() const noexcept { return recalculate.load(); }
    bool isStabilizing() const noexcept { return stabilize; }
    bool hasManualOffset() const noexcept { return manualOffset; }
    double getManualPosition() const noexcept { return manualPosition; }
    /** The newest pairs of channel c (below N), oldest first; the window is the last points. */
    Ring const& getMinMax (std::size_t c) const noexcept { return minMax[c]; }
    oscilloscope::Stabilizer const& getStabilizer() const noexcept { return stabilizer; }
    Feed& getFeed() const noexcept { return feed; }

private:
    void updateWindow (double seconds) noexcept;
    Pair initialPair (std::size_t channel, bool absolute) const noexcept;

    Feed& feed;
    double sampleRate;
    double maxWindowSeconds;
    double windowSeconds = MinWindowSeconds;
    double windowSamples = 0.0;
    std::size_t points = 0;
    std::size_t width;
    std::array<Ring, N> minMax;
    oscilloscope::Stabilizer stabilizer;
    bool stabilize = false;
    bool manualOffset = false;
    std::atomic<bool> recalculate{true};
    std::atomic<std::size_t> lookback{0};
    std::atomic<std::size_t> samplesPerPoint{1};
    double manualPosition = 1.0;
    // Rate handed over from another thread; NaN when none is pending.
    std::atomic<double> pendingRate;
    std::thread::id ownerThread;
};

extern template class OscilloscopeProcessor<1>;
extern template class OscilloscopeProcessor<2>;
} // namespace qm::control
