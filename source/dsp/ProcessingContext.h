#pragma once

#include "source/dsp/IMultiChannelBuffer.h"

#include <cstddef>

namespace qm::dsp
{
/**
 * One block handed to IAudioProcessor::process, by value. The output (and the side chain) must
 * have at least as many channels as the input, and every buffer at least numSamples samples.
 */
template <typename T>
struct ProcessingContext
{
    /** Frames in the block, at the receiving block's rate; at most its largest block. */
    std::size_t numSamples = 0;
    /** The input, read through the read-only channel; not owned, not null. */
    IMultiChannelBuffer<T> const* input = nullptr;
    /** The output, may be the same buffer as the input; not owned, not null. */
    IMultiChannelBuffer<T>* output = nullptr;
    /** A control signal (the limiter's gain curve for its amplifier); null for every other use. */
    IMultiChannelBuffer<T>* sideChain = nullptr;
};

static_assert (sizeof (ProcessingContext<double>) == 4 * 8, "four 64-bit words");
} // namespace qm::dsp
