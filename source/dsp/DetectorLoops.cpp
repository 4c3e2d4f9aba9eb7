/*
 * Turns a block of channel samples into limiter gains in three passes: the loudest magnitude of
 * each frame, its ratio over the threshold, and the reciprocal. Detector::process calls them in
 * that order on one shared array, delaying the peaks after the first pass and holding, releasing
 * and smoothing the ratios after the second. The loop bodies are inlined helpers, which the macros
 * at the end wrap into the declared functions.
 */
#include "source/dsp/DetectorLoops.h"

#include <algorithm>
#include <cmath>

namespace qm::dsp::loops
{
namespace
{
[[gnu::always_inline]] inline void loudestMagnitudesLoop (IMultiChannelBuffer<double> const& input,
                                                          double* __restrict peaks,
                                                          std::size_t n) noexcept
{
    if (input.numChannels() == 0)
    {
        // The caller's array still holds the previous block's ratios, so it must be overwritten
        // even without input.
        std::fill_n (peaks, n, 0.0);
        return;
    }
    {
        // max (0, |x|) is |x|, and 0 for a sample that is not a number.
        auto const* const __restrict samples = input.channel (0).data();
        for (std::size_t j = 0; j < n; ++j)
            peaks[j] = std::max (0.0, std::abs (samples[j]));
    }
    for (std::size_t c = 1; c < input.numChannels(); ++c)
    {
        auto const* const __restrict samples = input.channel (c).data();
        // The running peak stays the first argument: std::max returns it when the comparison with
        // NaN fails, whereas swapped arguments would let NaN through.
        for (std::size_t j = 0; j < n; ++j)
            peaks[j] = std::max (peaks[j], std::abs (samples[j]));
    }
}

// With t = 0.5, a magnitude of 0.8 becomes 1.6, while 0.3 gives 0.6 and is raised to 1.
[[gnu::always_inline]] inline void overThresholdRatiosLoop (double* __restrict ratios,
                                                            std::size_t n, double t) noexcept
{
    // max (1, a / t) is a / t when a > t and 1 otherwise; written without a branch so that the
    // loop vectorises.
    for (std::size_t j = 0; j < n; ++j)
        ratios[j] = std::max (1.0, ratios[j] / t);
}

[[gnu::always_inline]] inline void
reciprocalsLoop (double const* __restrict ratios, double* __restrict gains, std::size_t n) noexcept
{
    for (std::size_t j = 0; j < n; ++j)
        gains[j] = 1.0 / ratios[j];
}
} // namespace

QM_HOT_LOOP_DEFINE (loudestMagnitudes, loudestMagnitudesLoop,
                    (IMultiChannelBuffer<double> const& input, double* __restrict peaks,
                     std::size_t n),
                    (input, peaks, n))
QM_HOT_LOOP_DEFINE (overThresholdRatios, overThresholdRatiosLoop,
                    (double* __restrict ratios, std::size_t n, double t), (ratios, n, t))
QM_HOT_LOOP_DEFINE (reciprocals, reciprocalsLoop,
                    (double const* __restrict ratios, double* __restrict gains, std::size_t n),
                    (ratios, gains, n))
} // namespace qm::dsp::loops
