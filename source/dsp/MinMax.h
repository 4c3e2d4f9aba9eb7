#pragma once

#include "source/dsp/NumericFunctionObject.h"

#include <limits>
#include <utility>

namespace qm::dsp
{
/** Smallest and largest value folded; a value that is not a number changes nothing. */
template <typename T>
class MinMax final : public NumericFunctionObject<T, std::pair<T, T>, T>
{
public:
    /** Starts at {start minimum, start maximum}; by default {largest finite, its negative}. */
    explicit MinMax (T startMinimum = std::numeric_limits<T>::max(),
                     T startMaximum = std::numeric_limits<T>::lowest()) noexcept
        : minimum (startMinimum)
        , maximum (startMaximum)
    {
    }

    /** Folds x with strict comparisons. */
    void operator() (T x) noexcept override
    {
        if (x < minimum)
            minimum = x;
        if (x > maximum)
            maximum = x;
    }

    /** {minimum, maximum}. */
    std::pair<T, T> result() const noexcept override { return {minimum, maximum}; }

    T minimum;
    T maximum;
};
} // namespace qm::dsp
