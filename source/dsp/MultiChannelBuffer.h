#pragma once

#include "source/dsp/IMultiChannelBuffer.h"

#include <cstddef>
#include <vector>

namespace qm::dsp
{
/**
 * Owned, zero-initialised storage of numChannels channels of blockSize samples each, one
 * allocation per channel. Allocates only at construction; move-only.
 */
template <typename T>
class MultiChannelBuffer final : public IMultiChannelBuffer<T>
{
public:
    /** [main thread] numChannels channels of blockSize zeros; throws std::length_error or
     * std::bad_alloc when the storage cannot be had. */
    MultiChannelBuffer (std::size_t numChannels, std::size_t blockSize)
        : channelData (numChannels, std::vector<T> (blockSize, T{}))
        , blockLength (blockSize)
    {
    }

    /** An empty buffer: no channels, no samples. */
    MultiChannelBuffer() = default;
    MultiChannelBuffer (MultiChannelBuffer const&) = delete;
    MultiChannelBuffer& operator= (MultiChannelBuffer const&) = delete;
    MultiChannelBuffer (MultiChannelBuffer&&) noexcept = default;
    MultiChannelBuffer& operator= (MultiChannelBuffer&&) noexcept = default;
    ~MultiChannelBuffer() = default;

    /** The whole channel index (below numChannels(), not checked), blockSize() samples. */
    gsl::span<T> channel (std::size_t index) noexcept override
    {
        return {channelData[index].data(), blockLength};
    }

    /** The whole channel index (below numChannels(), not checked), read-only. */
    gsl::span<T const> channel (std::size_t index) const noexcept override
    {
        return {channelData[index].data(), blockLength};
    }

    /** Number of channels. */
    std::size_t numChannels() const noexcept override { return channelData.size(); }

    /** Samples per channel. */
    std::size_t blockSize() const noexcept override { return blockLength; }

private:
    std::vector<std::vector<T>> channelData;
    std::size_t blockLength = 0;
};
} // namespace qm::dsp
