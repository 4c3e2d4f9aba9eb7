#pragma once

#include <gsl/span>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace qm::dsp
{
/**
 * Delays one stream by a whole number of samples, up to a fixed capacity, through a ring of
 * capacity + 1 samples. Blocks shorter than the ring's free room are copied in bulk; the result
 * is the same as sample by sample, in place too. Allocates only at construction. [audio thread]
 */
template <typename T>
class DelayLine
{
public:
    /** Ring for delays up to capacity samples; delaySamples is clamped to capacity. Throws
     * std::length_error when capacity + 1 samples cannot be held. */
    explicit DelayLine (std::size_t maxDelaySamples = 0, std::size_t delaySamples = 0)
        : capacity (checkedCapacity (maxDelaySamples))
        , delay (std::min (delaySamples, maxDelaySamples))
        , buffer (maxDelaySamples + 1, T{})
        , writePosition (delay)
    {
    }

    DelayLine (DelayLine const&) = delete;
    DelayLine& operator= (DelayLine const&) = delete;
    DelayLine (DelayLine&&) noexcept = default;
    DelayLine& operator= (DelayLine&&) noexcept = default;
    ~DelayLine() = default;

    /** Sets the delay (clamped to capacity) without clearing: the next sample read is the one
     * written that many samples before the next write. */
    void setDelay (std::size_t delaySamples) noexcept
    {
        delay = std::min (delaySamples, capacity);
        readPosition =
            writePosition >= delay ? writePosition - delay : writePosition + buffer.size() - delay;
    }

    /** Zeros the stored history; positions and delay stay. */
    void clear() noexcept { std::fill (buffer.begin(), buffer.end(), T{}); }

    /** Current delay in samples. */
    std::size_t getDelay() const noexcept { return delay; }

    /** Largest delay in samples. */
    std::size_t getCapacity() const noexcept { return capacity; }

    /** Writes x and returns the sample written getDelay() samples before it. */
    T processSample (T x) noexcept
    {
        buffer[writePosition] = x;
        advance (writePosition);
        auto const y = buffer[readPosition];
        advance (readPosition);
        return y;
    }

    /** Delays the first n samples of input into output; both hold at least n samples and may be
     * the same memory. */
    void process (gsl::span<T const> input, gsl::span<T> output, std::size_t n) noexcept
    {
        if (delay + n >= capacity)
        {
            for (std::size_t i = 0; i < n; ++i)
                output[i] = processSample (input[i]);
            return;
        }
        // The whole input goes into the ring before any output is written, so in place is safe.
        auto const size = buffer.size();
        auto const firstWrite = std::min (size - writePosition, n);
        std::copy_n (input.data(), firstWrite, buffer.data() + writePosition);
        std::copy_n (input.data() + firstWrite, n - firstWrite, buffer.data());
        writePosition = (writePosition + n) % size;

        auto const firstRead = std::min (size - readPosition, n);
        std::copy_n (buffer.data() + readPosition, firstRead, output.data());
        std::copy_n (buffer.data(), n - firstRead, output.data() + firstRead);
        readPosition =
            writePosition >= delay ? writePosition - delay : writePosition + size - delay;
    }

private:
    static std::size_t checkedCapacity (std::size_t requested)
    {
        // capacity + 1 would wrap to an empty ring.
        if (requested == std::numeric_limits<std::size_t>::max())
            throw std::length_error ("DelayLine capacity too large");
        return requested;
    }

    void advance (std::size_t& position) const noexcept
    {
        if (++position == buffer.size())
            position = 0;
    }

    std::size_t capacity;
    std::size_t delay;
    std::vector<T> buffer;
    std::size_t readPosition = 0;
    std::size_t writePosition;
};
} // namespace qm::dsp
