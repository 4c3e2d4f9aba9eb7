#pragma once

#include "platform/cpu/HotLoop.h"

#include <array>
#include <cstddef>
#include <vector>

namespace qm::render
{
/**
 * Sample peak and true peak of a multichannel signal, fed block by block, as ITU-R BS.1770-4
 * Annex 2 measures the true peak: the largest magnitude of the signal interpolated at four
 * times its rate by the Annex's 48-tap polyphase FIR filter (four phases of 12 taps). The
 * Annex specifies that filter for 48 kHz; higher rates need less oversampling for the same
 * accuracy, so the factor is the smallest of 4, 2 and 1 that brings the rate to 176.4 kHz or
 * more: 4 below 88.2 kHz (32, 44.1, 48 kHz), 2 below 176.4 kHz (88.2, 96 kHz) with phases 0 and
 * 2 of the same filter, and 1 above (the true peak is then the sample peak). The interpolated
 * points lie between the samples, so the true peak may read slightly below the sample peak
 * (the filter's ripple is about 0.1 dB). The interpolation runs in single precision (the
 * precision of the written file). A sample that is not finite is measured as silence.
 * [any one thread]
 */
class TruePeakMeter
{
public:
    /** Taps of each phase of the interpolation filter. */
    static constexpr std::size_t tapsPerPhase = 12;
    /** Phases of the filter: the largest oversampling factor. */
    static constexpr std::size_t phaseCount = 4;
    /** The Annex's coefficients, phase by phase (the last two phases are the first two
     * reversed). */
    static constexpr std::array<std::array<double, tapsPerPhase>, phaseCount> coefficients{{
        {0.0017089843750, 0.0109863281250, -0.0196533203125, 0.0332031250000, -0.0594482421875,
         0.1373291015625, 0.9721679687500, -0.1022949218750, 0.0476074218750, -0.0266113281250,
         0.0148925781250, -0.0083007812500},
        {-0.0291748046875, 0.0292968750000, -0.0517578125000, 0.0891113281250, -0.1665039062500,
         0.4650878906250, 0.7797851562500, -0.2003173828125, 0.1015625000000, -0.0582275390625,
         0.0330810546875, -0.0189208984375},
        {-0.0189208984375, 0.0330810546875, -0.0582275390625, 0.1015625000000, -0.2003173828125,
         0.7797851562500, 0.4650878906250, -0.1665039062500, 0.0891113281250, -0.0517578125000,
         0.0292968750000, -0.0291748046875},
        {-0.0083007812500, 0.0148925781250, -0.0266113281250, 0.0476074218750, -0.1022949218750,
         0.9721679687500, 0.1373291015625, -0.0594482421875, 0.0332031250000, -0.0196533203125,
         0.0109863281250, 0.0017089843750},
    }};

    /** The oversampling factor the meter uses at `sampleRate` Hz: 4, 2 or 1. */
    static int oversamplingFor (double sampleRate) noexcept;

    /** A meter for `channels` channels (at least 1) at `sampleRate` Hz; allocates here only. */
    TruePeakMeter (int channels, double sampleRate);

    /** Feeds `count` interleaved frames of the meter's channel count. */
    void pushInterleaved (const double* frames, std::size_t count) noexcept;

    /**
     * Feeds the silence that follows the signal, so that the peaks between the last samples
     * and the end are interpolated too. Call once after the last block; later pushes
     * continue from silence.
     */
    void finish() noexcept;

    /** The oversampling factor in use. */
    int oversampling() const noexcept { return factor; }
    /** Largest absolute sample value so far (linear, 0 for silence). */
    double samplePeak() const noexcept { return sampleMax; }
    /** Largest absolute interpolated value so far (linear); the sample peak at factor 1. */
    double truePeak() const noexcept { return factor == 1 ? sampleMax : trueMax; }

    /** 20 log10 of a linear magnitude; minus infinity for 0. */
    static double toDecibels (double linear) noexcept;

private:
    static constexpr std::size_t blockFrames = 1024;
    static constexpr std::size_t history = tapsPerPhase - 1;

    void measureChannel (std::size_t channel, std::size_t n) noexcept;

    int channelCount;
    int factor;
    // Per channel: the last `history` samples, then the samples of the block being measured.
    std::vector<std::vector<float>> lines;
    double sampleMax = 0.0;
    double trueMax = 0.0;
};
namespace loops
{
/**
 * *peak = the largest magnitude of the points that the meter's filter interpolates from n
 * samples, in single precision: x holds the tapsPerPhase - 1 samples before them, then the n
 * samples; phases 0, step, 2 step ... of the filter are used (step 1: 4x, step 2: 2x). Also
 * built as largestInterpolatedBaseline and largestInterpolatedV3, which give the same bits.
 */
QM_HOT_LOOP_DECLARE (largestInterpolated,
                     (const float* x, std::size_t n, std::size_t step, float* peak));
} // namespace loops
} // namespace qm::render
