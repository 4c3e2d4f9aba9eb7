#pragma once

#include <cstddef>
#include <optional>

namespace qm::dsp
{
/** Which sign changes count as a zero crossing. Any other value makes every sample one. */
enum class ZeroCrossingDirection : int
{
    Rising = 0,  ///< negative to non-negative
    Falling = 1, ///< non-negative to negative
    Both = 2     ///< either
};

/**
 * Finds zero crossings in a stream of samples by their sign bit (-0.0 counts as negative).
 * No reset: assign a fresh detector. Built for double and float. One thread at a time.
 */
template <typename T>
class ZeroCrossingDetector
{
public:
    /** A fresh detector; the first sample is never a crossing of the three named directions. */
    explicit ZeroCrossingDetector (ZeroCrossingDirection direction) noexcept;

    /** Feeds one sample; true when a crossing was found at it. */
    bool findZeroCrossing (T const& sample) noexcept;

    /** Index of the sample that began the most recent crossing; empty before the first. */
    std::optional<std::size_t> getIndexOfCrossing() const noexcept { return indexOfCrossing; }

private:
    std::size_t sampleIndex = 0;
    std::optional<std::size_t> indexOfCrossing;
    ZeroCrossingDirection direction;
    bool lastNegative;
};

extern template class ZeroCrossingDetector<double>;
extern template class ZeroCrossingDetector<float>;
} // namespace qm::dsp
