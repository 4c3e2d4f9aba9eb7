#pragma once

#include <gsl/span>

#include <cstddef>

namespace qm::dsp
{
/**
 * A set of channels of equal length, each reachable as a span of samples.
 * Never destroyed through this interface.
 */
template <typename T>
class IMultiChannelBuffer
{
public:
    /** Writable span over channel index (below numChannels()), blockSize() samples long. */
    virtual gsl::span<T> channel (std::size_t index) noexcept = 0;
    /** Read-only span over channel index (below numChannels()), blockSize() samples long. */
    virtual gsl::span<T const> channel (std::size_t index) const noexcept = 0;
    /** Number of channels. */
    virtual std::size_t numChannels() const noexcept = 0;
    /** Number of samples in every channel. */
    virtual std::size_t blockSize() const noexcept = 0;

protected:
    IMultiChannelBuffer() = default;
    IMultiChannelBuffer (IMultiChannelBuffer const&) = default;
    IMultiChannelBuffer (IMultiChannelBuffer&&) = default;
    IMultiChannelBuffer& operator= (IMultiChannelBuffer const&) = default;
    IMultiChannelBuffer& operator= (IMultiChannelBuffer&&) = default;
    ~IMultiChannelBuffer() = default;
};
} // namespace qm::dsp
