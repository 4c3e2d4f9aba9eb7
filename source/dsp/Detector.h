#pragma once

#include "source/dsp/DelayLine.h"
#include "source/dsp/IAudioProcessor.h"
#include "source/dsp/MovingAverageFilter.h"
#include "source/dsp/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm::dsp
{
/**
 * The gain computer of the look-ahead limiter. Per sample it takes the loudest channel's ratio
 * over the threshold (at least 1), holds each peak for hold + attack samples, releases
 * exponentially and smooths with three cascaded box-car averages spanning at most the attack.
 * The smoothed ratio goes to the gain-reduction vector, its reciprocal (the gain) to every
 * output channel. The input is delayed by maximum attack - attack, so with an audio delay of the
 * maximum attack the detector looks ahead by exactly the current attack.
 * Driven by its limiter through perform; push and update do nothing. [audio thread]
 */
class Detector final : public IAudioProcessor<double, LimiterProtocol>
{
public:
    using Command = IAudioProcessor<double, LimiterProtocol>::Command;

    /**
     * [main thread] gainReduction must outlive the detector and hold at least maxBlockSize
     * entries. attack lies within attackRange = {minimum (>= 1), maximum (>= 3)} samples; hold
     * in samples, hold + attack below 2^31. Allocates; throws std::bad_alloc.
     */
    Detector (std::vector<double>& gainReduction, std::size_t attack,
              std::pair<std::size_t, std::size_t> attackRange, std::size_t hold,
              std::size_t numChannels, std::size_t maxBlockSize);

    Detector (Detector const&) = delete;
    Detector& operator= (Detector const&) = delete;
    ~Detector() override = default;

    /** Does nothing: the limiter drives the detector through perform. */
    void push (Command const&) noexcept override {}

    /** [audio thread] Attack, release, hold and threshold; monostate and output gain ignored. */
    void perform (Command const& command) noexcept override;

    /** Does nothing. */
    void update() noexcept override {}

    /** [audio thread] Forgets every peak, the release and the smoothing, as after construction;
     * the settings stay. No allocation. */
    void clear() noexcept;

    /** [audio thread] Writes the gain curve of numSamples (at most the largest block) frames into
     * every output channel; the input has at most the built channel count. */
    void process (ProcessingContext<double> context) noexcept override;

    /** Current attack in samples, within the attack range. */
    std::size_t attackSamples() const noexcept { return attack; }

    /** Current hold in samples. */
    std::size_t holdSamples() const noexcept { return hold; }

    /** Samples a peak is held after itself: hold + attack. */
    std::int32_t holdLengthSamples() const noexcept { return holdLength; }

    /** Samples the held peak still lasts; -1 before the first sample. */
    std::int32_t holdCounterSamples() const noexcept { return holdCounter; }

    /** The input delay in samples: maximum attack - attack. */
    std::size_t inputDelaySamples() const noexcept { return peakDelay.getDelay(); }

    /** Per-sample release coefficient, 0.01^(1 / release samples). */
    double getReleaseCoefficient() const noexcept { return releaseCoefficient; }

    /** Linear threshold. */
    double getThreshold() const noexcept { return threshold; }

    /** The smoothing cascade (stage lengths). */
    MovingAverageFilter<3> const& getSmoothing() const noexcept { return smoothing; }

private:
    void holdReleaseAndSmooth (double* ratios, std::size_t n) noexcept;
    void setAttack (std::size_t samples) noexcept;
    void rebuildHoldLength() noexcept;

    std::vector<double>& gainReduction;
    // The loudest magnitude of each frame, delayed by maximum attack - attack; room for a whole
    // block beyond the largest delay keeps the line on its bulk-copy path.
    DelayLine<double> peakDelay;
    std::int32_t holdLength;
    std::int32_t holdCounter = -1;
    double floorValue = 0.0;
    double heldPeak = 0.0;
    double nextPeak = 0.0;
    MovingAverageFilter<3> smoothing;
    double releaseCoefficient;
    double envelope = 0.0;
    double threshold = 1.0;
    std::pair<std::size_t, std::size_t> attackRange;
    std::size_t attack;
    std::size_t hold;
};
} // namespace qm::dsp
