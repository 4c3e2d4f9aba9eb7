#pragma once

#include "source/dsp/DelayLine.h"

#include <gsl/span>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qm::dsp
{
template <std::size_t Stages, typename = void>
class MovingAverageFilter;

/** One box-car average over the last `length` values, with an exact running sum. */
template <>
class MovingAverageFilter<1, void>
{
public:
    /** Averages the last length values (clamped to 1..maxLength); the window holds up to
     * maxLength (at least 1) values. Blocks of up to maxBlockSize values take the window's
     * bulk-copy path. Starts from zeros. Throws std::bad_alloc. */
    MovingAverageFilter (std::size_t length, std::size_t maxLength, std::size_t maxBlockSize = 0)
        : length (std::clamp (length, std::size_t{1}, std::max (maxLength, std::size_t{1})))
        , maxLength (std::max (maxLength, std::size_t{1}))
        , window (maxBlockSize > 0 ? this->maxLength + maxBlockSize + 1 : this->maxLength,
                  this->length)
    {
    }

    /** Takes one value and returns the mean of the last length values (zeros before the first). */
    double process (double value) noexcept
    {
        auto const leaving = window.processSample (value);
        return accumulate (value, leaving) / static_cast<double> (length);
    }

    /** Replaces the first n values (in place) with the running means; scratch holds at least n
     * samples and is overwritten. Same results as n calls of process (value). */
    void process (gsl::span<double> values, gsl::span<double> scratch, std::size_t n) noexcept
    {
        if (n == 0)
            return;
        window.process (values, scratch, n);
        // The same steps as accumulate, on locals so that the loop keeps them in registers.
        auto* const __restrict v = values.data();
        auto const* const __restrict leaving = scratch.data();
        auto const count = length;
        auto running = sum;
        auto fresh = freshSum;
        auto since = samplesSinceResync;
        lastValue = v[n - 1];
        for (std::size_t j = 0; j < n; ++j)
        {
            if (++since >= count)
            {
                running = fresh;
                fresh = 0.0;
                since = 0;
            }
            auto const value = v[j];
            running += value - leaving[j];
            fresh += value;
            v[j] = running;
        }
        sum = running;
        freshSum = fresh;
        samplesSinceResync = since;
        auto const divisor = static_cast<double> (count);
        for (std::size_t j = 0; j < n; ++j)
            v[j] /= divisor;
    }

    /**
     * Averages over newLength values (clamped to 1..maxLength) from now on, scaling the running
     * sum so that the mean stays. The fresh sum restarts from the value taken last, as after a
     * resynchronisation, so the next one replaces the sum with the exact sum of the window.
     */
    void setLength (std::size_t newLength) noexcept
    {
        newLength = std::clamp (newLength, std::size_t{1}, maxLength);
        if (newLength == length)
            return;
        sum = sum * (static_cast<double> (newLength) / static_cast<double> (length));
        length = newLength;
        samplesSinceResync = 0;
        freshSum = lastValue;
        window.setDelay (newLength);
    }

    /** Number of values averaged, 1..maxLength(). */
    std::size_t getLength() const noexcept { return length; }

    /** Largest length the window holds. */
    std::size_t getMaxLength() const noexcept { return maxLength; }

    /** The current mean: the running sum over the length. */
    double mean() const noexcept { return sum / static_cast<double> (length); }

private:
    double accumulate (double value, double leaving) noexcept
    {
        // Every length values the running sum is replaced by a freshly accumulated one, so
        // rounding error cannot build up.
        if (++samplesSinceResync >= length)
        {
            sum = freshSum;
            freshSum = 0.0;
            samplesSinceResync = 0;
        }
        sum += value - leaving;
        freshSum += value;
        lastValue = value;
        return sum;
    }

    std::size_t length;
    std::size_t maxLength;
    std::size_t samplesSinceResync = 0;
    double sum = 0.0;
    double freshSum = 0.0;
    double lastValue = 0.0;
    DelayLine<double> window;
};
/**
 * A cascade of Stages box-car averages with an exact running sum. The one-stage form is the
 * specialisation below; the cascade feeds each value through its stages in turn.
 * [audio thread; construction allocates]
 */
template <std::size_t Stages, typename>
class MovingAverageFilter
{
public:
    static_assert (Stages > 1, "the one-stage form is the specialisation");

    /** Stages stages of totalLength / Stages values each (1 when totalLength < Stages), each
     * able to hold totalMaxLength / Stages values; maxBlockSize as for one stage. */
    MovingAverageFilter (std::size_t totalLength, std::size_t totalMaxLength,
                         std::size_t maxBlockSize = 0)
    {
        auto const length = totalLength < Stages ? std::size_t{1} : totalLength / Stages;
        stages.reserve (Stages);
        for (std::size_t s = 0; s < Stages; ++s)
            stages.emplace_back (length, totalMaxLength / Stages, maxBlockSize);
    }

    /** Takes one value and returns the last stage's mean. */
    double process (double value) noexcept
    {
        for (auto& stage : stages)
            value = stage.process (value);
        return value;
    }

    /** Replaces the first n values (in place) with the cascade's output; scratch holds at least n
     * samples and is overwritten. Gives the same results as n calls of process (value). */
    void process (gsl::span<double> values, gsl::span<double> scratch, std::size_t n) noexcept
    {
        for (auto& stage : stages)
            stage.process (values, scratch, n);
    }

    /** Sets every stage whose length differs to length (clamped to 1..its maximum), keeping the
     * stage's mean. */
    void setStageLength (std::size_t length) noexcept
    {
        for (auto& stage : stages)
            stage.setLength (length);
    }

    /** Number of stages. */
    static constexpr std::size_t numStages() noexcept { return Stages; }

    /** Stage index (below Stages). */
    MovingAverageFilter<1> const& stage (std::size_t index) const noexcept { return stages[index]; }

private:
    std::vector<MovingAverageFilter<1>> stages;
};

} // namespace qm::dsp
