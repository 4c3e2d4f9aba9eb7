#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace qm::render
{
/**
 * Sample peak and true peak of a multichannel signal, fed block by block. The true peak is
 * the largest magnitude of the signal reconstructed at four times the sample rate by a
 * Kaiser-windowed sinc interpolator (32 taps per phase); the original samples are one of
 * the four phases, so the true peak is never below the sample peak. [any one thread]
 */
class TruePeakMeter
{
public:
    /** Oversampling factor of the reconstruction. */
    static constexpr int oversampling = 4;
    /** Input samples that each interpolated value depends on. */
    static constexpr int tapsPerPhase = 32;

    /** A meter for `channels` channels (at least 1); allocates its history here only. */
    explicit TruePeakMeter (int channels);

    /** Feeds `frames` interleaved frames of the meter's channel count. */
    void pushInterleaved (const double* frames, std::size_t count) noexcept;

    /**
     * Feeds the silence that follows the signal, so that the peaks between the last samples
     * and the end are reconstructed too. Call once after the last block; later pushes
     * continue from silence.
     */
    void finish() noexcept;

    /** Largest absolute sample value so far (linear, 0 for silence). */
    double samplePeak() const noexcept { return sampleMax; }
    /** Largest absolute reconstructed value so far (linear, at least samplePeak()). */
    double truePeak() const noexcept { return trueMax > sampleMax ? trueMax : sampleMax; }

    /** 20 log10 of a linear magnitude; minus infinity for 0. */
    static double toDecibels (double linear) noexcept;

private:
    void pushSample (int channel, double x) noexcept;

    using Phase = std::array<double, tapsPerPhase>;
    static const std::array<Phase, oversampling - 1>& coefficients();

    int channelCount;
    // Each channel's last tapsPerPhase samples, stored twice so that a window is contiguous.
    std::vector<double> history;
    std::size_t writeIndex = 0;
    double sampleMax = 0.0;
    double trueMax = 0.0;
};
} // namespace qm::render
