#pragma once

#include "platform/cpu/HotLoop.h"
#include "source/dsp/IMultiChannelBuffer.h"

#include <gsl/span>

#include <cstddef>

namespace qm::dsp
{
/**
 * [audio thread] The limiter model's stereo-linked soft saturation, in place on the first n
 * samples of every channel. Above the linear threshold t (> 0) a magnitude a becomes
 * t + tanh-like ((a - t) * r) / r with r = drive / t, using u (27 + u^2) / (27 + 9 u^2) for
 * tanh u; at each sample every channel is divided by the loudest channel's divisor, which is
 * also raised into gains[j] (so gains must start at 1). Slope 1 at the threshold, tending to
 * 1/9; samples at or below the threshold pass unchanged. gains holds at least n entries.
 * Also built as saturateLinkedBaseline and saturateLinkedV3, which give the same bits.
 */
QM_HOT_LOOP_DECLARE (saturateLinked, (IMultiChannelBuffer<double> & buffer, gsl::span<double> gains,
                                      std::size_t n, double t, double drive));
} // namespace qm::dsp
