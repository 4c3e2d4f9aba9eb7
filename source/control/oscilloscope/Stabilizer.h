#pragma once

#include "source/dsp/DCBlocker.h"
#include "source/dsp/SilenceDetector.h"
#include "source/dsp/StateVariableFilter.h"
#include "source/dsp/ZeroCrossing.h"

#include <cstddef>
#include <optional>

namespace qm::control::oscilloscope
{
/**
 * Finds where an oscilloscope window should start so that a periodic signal stands still: the
 * samples before the window run through a low-pass filter and a DC blocker, and the last falling
 * zero crossing of the result is kept; a silence detector on the unfiltered samples tells when
 * there is nothing to align on. A search is `reset`, then `feed` for every sample oldest first,
 * then `silenceDetected` and, when that is false, `getResult`. No lock of its own: the owning
 * processor keeps a search and `setSampleRate` apart. [main thread]
 */
class Stabilizer
{
public:
    /** Cut-off of the DC blocker in Hz. */
    static constexpr double DcBlockerHz = 10.0;

    /** Rate and low-pass cut-off in Hz, silence length in seconds (quiet samples needed =
     *  floor (seconds x rate)), largest quiet magnitude (linear). Allocates the filter states. */
    Stabilizer (double sampleRate, double lowPassHz, double silenceSeconds,
                double silenceThreshold);

    /** One sample of the look-back, oldest first. */
    void feed (double sample) noexcept;
    /** Index (samples fed since construction or the last reset) of the last sample at which the
     *  filtered signal went from non-negative to negative; empty when it never did. */
    std::optional<std::size_t> getResult() const noexcept
    {
        return zeroCrossing.getIndexOfCrossing();
    }
    /** Whether the last fed sample completed a quiet stretch; true before anything is fed. */
    bool silenceDetected() const noexcept { return silent; }
    /** Starts a new search: fresh crossing finder, filter states and quiet count cleared; the
     *  silence flag keeps its value until the next feed. */
    void reset() noexcept;
    /** Retunes both filters for rate (Hz) and clears their states and the quiet count. The
     *  number of quiet samples that make silence keeps its value from construction. */
    void setSampleRate (double sampleRate) noexcept;

    /** The filters, for inspection. */
    qm::dsp::StateVariableFilter<double, 1u> const& getLowPass() const noexcept { return lowPass; }
    qm::dsp::DCBlocker<double, 1u> const& getDcBlocker() const noexcept { return dcBlocker; }
    /** Quiet samples in a row that make silence. */
    std::size_t getRequiredQuietSamples() const noexcept { return requiredQuietSamples; }

private:
    qm::dsp::StateVariableFilter<double, 1u> lowPass;
    qm::dsp::DCBlocker<double, 1u> dcBlocker;
    qm::dsp::SilenceDetector silenceDetector;
    qm::dsp::ZeroCrossingDetector<double> zeroCrossing;
    bool silent = true;
    std::size_t requiredQuietSamples;
};
} // namespace qm::control::oscilloscope
