/*
 * Compares each sample's sign bit with the previous one and records the sample's index when the
 * change fits the chosen direction.
 */
#include "source/dsp/ZeroCrossing.h"

#include <cmath>

namespace qm::dsp
{
// Falling starts as if after a negative sample, the others as if after a non-negative one, so
// neither Rising nor Falling can fire on the first sample.
template <typename T>
ZeroCrossingDetector<T>::ZeroCrossingDetector (ZeroCrossingDirection dir) noexcept
    : direction (dir)
    , lastNegative (dir == ZeroCrossingDirection::Falling)
{
}

template <typename T>
bool ZeroCrossingDetector<T>::findZeroCrossing (T const& sample) noexcept
{
    bool const negative = std::signbit (sample);
    bool const previous = lastNegative;
    lastNegative = negative;

    bool crossing = true;
    switch (direction)
    {
        case ZeroCrossingDirection::Rising:
            crossing = previous && ! negative;
            break;
        case ZeroCrossingDirection::Falling:
            crossing = ! previous && negative;
            break;
        case ZeroCrossingDirection::Both:
            // No starting sign suits both directions, so the first sample is excluded by index.
            crossing = previous != negative && sampleIndex != 0;
            break;
    }
    if (crossing)
        indexOfCrossing = sampleIndex;
    ++sampleIndex;
    return crossing;
}

template class ZeroCrossingDetector<double>;
template class ZeroCrossingDetector<float>;
} // namespace qm::dsp
