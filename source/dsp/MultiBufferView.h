#pragma once

#include "source/dsp/IMultiChannelBuffer.h"

#include <gsl/assert>

#include <cstddef>

namespace qm::dsp
{
/**
 * A non-owning view over an array of channel pointers, such as the host's block buffers.
 * The pointer array and the samples behind it must outlive the view.
 */
template <typename T>
class MultiBufferView final : public IMultiChannelBuffer<T>
{
public:
    /** [audio thread] Wraps numChannels pointers of blockSize valid samples each.
     * Precondition: channelPointers is not null. */
    MultiBufferView (std::size_t numChannels, T** channelPointers, std::size_t blockSize) noexcept
        : channelCount (numChannels)
        , channelPointers (channelPointers)
        , blockLength (blockSize)
    {
        Expects (channelPointers != nullptr);
    }

    /** Channel index (below numChannels()), blockSize() samples. */
    gsl::span<T> channel (std::size_t index) noexcept override
    {
        Expects (index < channelCount);
        return {channelPointers[index], blockLength};
    }

    /** Channel index (below numChannels()), read-only. */
    gsl::span<T const> channel (std::size_t index) const noexcept override
    {
        Expects (index < channelCount);
        return {channelPointers[index], blockLength};
    }

    /** Number of wrapped channels. */
    std::size_t numChannels() const noexcept override { return channelCount; }

    /** Valid samples behind every channel pointer. */
    std::size_t blockSize() const noexcept override { return blockLength; }

private:
    std::size_t channelCount;
    T** channelPointers;
    std::size_t blockLength;
};
} // namespace qm::dsp
