#pragma once

#include "platform/cpu/HotLoop.h"

#include <array>
#include <cstddef>

// The limiter model's per-block passes outside the shared DSP blocks, each also built as
// ...Baseline and ...V3 (see platform/cpu/HotLoop.h), which give the same bits.
// [audio thread; no allocation]
namespace qm::dsp::loops
{
/** frames[j] = {left[j], right[j]}. */
QM_HOT_LOOP_DECLARE (interleave, (double const* __restrict left, double const* __restrict right,
                                  std::array<double, 2>* __restrict frames, std::size_t n));

/** values[j] *= factors[j]. */
QM_HOT_LOOP_DECLARE (multiplyInPlace,
                     (double* __restrict values, double const* __restrict factors, std::size_t n));

/** out[j] = (in[j] * side[j] clipped at +/- t) * gain: the amplifier with its output gain at
 * rest. A product that is not a number passes the clip unchanged. */
QM_HOT_LOOP_DECLARE (clipAndScale, (double const* in, double const* side, double* out,
                                    std::size_t n, double t, double gain));

/** out[j] = (in[j] * side[j] clipped at +/- t) * gains[j]: the output gain gliding. */
QM_HOT_LOOP_DECLARE (clipAndShape, (double const* in, double const* side, double const* gains,
                                    double* out, std::size_t n, double t));
} // namespace qm::dsp::loops
