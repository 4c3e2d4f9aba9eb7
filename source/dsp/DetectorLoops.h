#pragma once

#include "platform/cpu/HotLoop.h"
#include "source/dsp/IMultiChannelBuffer.h"

#include <cstddef>

// The peak detector's per-block passes, each also built as ...Baseline and ...V3 (see
// platform/cpu/HotLoop.h), which give the same bits. [audio thread; no allocation]
namespace qm::dsp::loops
{
/** peaks[j] = the largest magnitude of sample j over the channels, 0 when there are none; a
 * sample that is not a number is passed over. */
QM_HOT_LOOP_DECLARE (loudestMagnitudes, (IMultiChannelBuffer<double> const& input,
                                         double* __restrict peaks, std::size_t n));

/** ratios[j] = max (1, ratios[j] / t): the over-threshold ratio of a magnitude. */
QM_HOT_LOOP_DECLARE (overThresholdRatios, (double* __restrict ratios, std::size_t n, double t));

/** gains[j] = 1 / ratios[j]. */
QM_HOT_LOOP_DECLARE (reciprocals,
                     (double const* __restrict ratios, double* __restrict gains, std::size_t n));
} // namespace qm::dsp::loops
