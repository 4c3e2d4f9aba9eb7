#pragma once

#include "source/dsp/NumericFunctionObject.h"

#include <cmath>
#include <limits>
#include <utility>

namespace qm::dsp
{
/** Smallest and largest magnitude folded; a value that is not a number changes nothing. */
template <typename T>
class AbsMinMax final : public NumericFunctionObject<T, std::pair<T, T>, T>
{
public:
    /** Starts at {start minimum, start maximum}; by default {largest finite, 0}. */
    explicit AbsMinMax (T startMinimum = std::numeric_limits<T>::max(),
                        T startMaximum = T (0)) noexcept
        : minimum (startMinimum)
        , maximum (startMaximum)
    {
    }

    /** Folds |x| with strict comparisons. */
    void operator() (T x) noexcept override
    {
        auto const magnitude = std::abs (x);
        if (magnitude < minimum)
            minimum = magnitude;
        if (magnitude > maximum)
            maximum = magnitude;
    }

    /** {minimum, maximum}. */
    std::pair<T, T> result() const noexcept override { return {minimum, maximum}; }

    T minimum;
    T maximum;
};
} // namespace qm::dsp
