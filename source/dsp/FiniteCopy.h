#pragma once

#include "source/dsp/IMultiChannelBuffer.h"

#include <cstddef>
#include <limits>

namespace qm::dsp
{
/** Largest magnitude copyFinite lets through: the largest single-precision value. */
inline constexpr double FiniteCopyLimit = static_cast<double> (std::numeric_limits<float>::max());

/**
 * Copies the first n samples of every channel of input into output (at least as many channels),
 * turning every sample that is not finite (NaN, plus or minus infinity) into 0 and clamping
 * finite magnitudes above FiniteCopyLimit to it, so that no gain or filter after it can overflow.
 * Returns the number of non-finite samples found. Input and output may be the same buffer.
 * [audio thread: no allocation, no lock]
 */
std::size_t copyFinite (IMultiChannelBuffer<double> const& input,
                        IMultiChannelBuffer<double>& output, std::size_t n) noexcept;
} // namespace qm::dsp
