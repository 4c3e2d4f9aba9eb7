#pragma once

#include <gsl/span>

#include <algorithm>
#include <array>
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
     * maxLength (at least 1) values. The block size is accepted for compatibility; blocks of any
     * length take the same path. Starts from zeros. Throws std::bad_alloc. */
    MovingAverageFilter (std::size_t length, std::size_t maxLength, std::size_t = 0)
        : length (std::clamp (length, std::size_t{1}, std::max (maxLength, std::size_t{1})))
        , maxLength (std::max (maxLength, std::size_t{1}))
        , inverseLength (1.0 / static_cast<double> (this->length))
        , window (this->maxLength, 0.0)
        , readPosition (this->maxLength - this->length)
    {
    }

    /** Takes one value and returns the mean of the last length values (zeros before the first).
     * The mean is the running sum times 1 / length, within one unit in the last place of the
     * quotient. */
    double process (double value) noexcept
    {
        auto const leaving = exchange (value);
        return accumulate (value, leaving) * inverseLength;
    }

    /** Replaces the first n values (in place) with the running means; scratch is not used. Same
     * results as n calls of process (value). */
    void process (gsl::span<double> values, gsl::span<double>, std::size_t n) noexcept
    {
        auto* const v = values.data();
        for (std::size_t j = 0; j < n; ++j)
            v[j] = process (v[j]);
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
        inverseLength = 1.0 / static_cast<double> (newLength);
        samplesSinceResync = 0;
        steadySteps = 0;
        freshSum = lastValue;
        readPosition = (writePosition + maxLength - newLength) % maxLength;
    }

    /** Back to zeros as after construction, keeping the length. [no allocation] */
    void clear() noexcept
    {
        std::fill (window.begin(), window.end(), 0.0);
        sum = 0.0;
        freshSum = 0.0;
        lastValue = 0.0;
        samplesSinceResync = 0;
        steadySteps = 0;
        writePosition = 0;
        readPosition = maxLength - length;
    }

    /** Number of values averaged, 1..maxLength(). */
    std::size_t getLength() const noexcept { return length; }

    /** Largest length the window holds. */
    std::size_t getMaxLength() const noexcept { return maxLength; }

    /** The current mean: the running sum over the length. */
    double mean() const noexcept { return sum / static_cast<double> (length); }

private:
    template <std::size_t, typename>
    friend class MovingAverageFilter;

    /**
     * After one value held long enough, the window and the running sum depend on that value
     * alone, but the resynchronisation phase still depends on how long it was held. Restarting
     * the fresh sum here, as a resynchronisation would, makes what follows independent of it:
     * a signal after any stretch of silence is averaged the same, bit for bit.
     */
    void reanchor() noexcept
    {
        // As if the held value had just resynchronised the sum.
        freshSum = lastValue;
        samplesSinceResync = 0;
    }

    /** Stores value in the window and returns the value taken length steps before it. */
    double exchange (double value) noexcept
    {
        // Read before write: at the full length the oldest value sits where the new one goes.
        auto const leaving = window[readPosition];
        window[writePosition] = value;
        if (++readPosition == maxLength)
            readPosition = 0;
        if (++writePosition == maxLength)
            writePosition = 0;
        return leaving;
    }

    /** Steps of one value held before the window and its sums depend on it alone. */
    static std::size_t settledSteps (std::size_t length, std::size_t stages) noexcept
    {
        return 2 * length * stages;
    }

    double accumulate (double value, double leaving) noexcept
    {
        if (value != lastValue)
        {
            if (steadySteps >= settledSteps (length, 1))
                reanchor();
            steadySteps = 0;
        }
        else
            ++steadySteps;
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
    // Multiplying by the reciprocal spares a division per value and stage.
    double inverseLength;
    std::size_t samplesSinceResync = 0;
    // Consecutive values equal to the one before them.
    std::size_t steadySteps = 0;
    double sum = 0.0;
    double freshSum = 0.0;
    double lastValue = 0.0;
    // The last maxLength values taken, a ring: the next value goes to writePosition, and
    // readPosition is length places behind it.
    std::vector<double> window;
    std::size_t writePosition = 0;
    std::size_t readPosition;
};

/**
 * A cascade of Stages box-car averages with an exact running sum. The one-stage form is the
 * specialisation below; the cascade feeds each value through its stages in turn. Its stages
 * always share their length, window size and positions, so the block path steps them together.
 * [audio thread; construction allocates]
 */
template <std::size_t Stages, typename>
class MovingAverageFilter
{
public:
    static_assert (Stages > 1, "the one-stage form is the specialisation");

    /** Stages stages of totalLength / Stages values each (1 when totalLength < Stages), each
     * able to hold totalMaxLength / Stages values; the block size as for one stage. */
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
        double out = 0.0;
        processWith (&out, 1, [value] (std::size_t) noexcept { return value; });
        return out;
    }

    /** Replaces the first n values (in place) with the cascade's output; scratch is not used.
     * Gives the same results as n calls of process (value). */
    void process (gsl::span<double> values, gsl::span<double>, std::size_t n) noexcept
    {
        auto* const v = values.data();
        processWith (v, n, [v] (std::size_t j) noexcept { return v[j]; });
    }

    /**
     * For j below n: out[j] = the cascade's output for the value source (j), called once per j
     * in order (source may read out[j] before it is written). Same results as n calls of
     * process (source (j)); all stages step in one pass, so their running sums overlap.
     */
    template <typename Source>
    void processWith (double* out, std::size_t n, Source&& source) noexcept
    {
        if (n == 0)
            return;
        // The state lives in locals so that the loop keeps it in registers.
        auto& first = stages.front();
        auto const count = first.length;
        auto const size = first.maxLength;
        auto const inverse = first.inverseLength;
        auto since = first.samplesSinceResync;
        auto readAt = first.readPosition;
        auto writeAt = first.writePosition;
        std::array<double*, Stages> windows{};
        std::array<double, Stages> running{};
        std::array<double, Stages> fresh{};
        for (std::size_t s = 0; s < Stages; ++s)
        {
            windows[s] = stages[s].window.data();
            running[s] = stages[s].sum;
            fresh[s] = stages[s].freshSum;
        }
        // The cascade's input and how many values in a row equalled the one before; a change
        // after a long enough hold re-anchors every stage (see MovingAverageFilter<1>).
        double input = first.lastValue;
        auto steady = first.steadySteps;
        auto const settled = MovingAverageFilter<1>::settledSteps (count, Stages);
        bool anchored = false;
        std::size_t anchoredAt = 0;
        auto fetch = [&] (std::size_t j) noexcept
        {
            auto const value = source (j);
            if (value != input)
            {
                if (steady >= settled)
                {
                    // Each stage's held input: the cascade's, then each stage's mean.
                    fresh[0] = input;
                    for (std::size_t s = 1; s < Stages; ++s)
                        fresh[s] = running[s - 1] * inverse;
                    anchored = true;
                    anchoredAt = j;
                }
                steady = 0;
            }
            else
                ++steady;
            input = value;
            return value;
        };
        // One step of every stage; resync is set on the step that replaces the running sums.
        auto update = [&] (std::size_t j, double value, std::size_t readAt_, std::size_t writeAt_,
                           bool resync) noexcept
        {
            for (std::size_t s = 0; s < Stages; ++s)
            {
                auto const leaving = windows[s][readAt_];
                windows[s][writeAt_] = value;
                if (resync)
                {
                    running[s] = fresh[s];
                    fresh[s] = 0.0;
                }
                running[s] += value - leaving;
                fresh[s] += value;
                value = running[s] * inverse;
            }
            out[j] = value;
        };
        std::size_t j = 0;
        while (j < n)
        {
            // A run of steps in which no running sum is replaced and neither window position
            // reaches the end, so the loop tests nothing but its own end. A re-anchoring only
            // moves the next resynchronisation further away.
            auto const run =
                std::min ({n - j, count - 1 - since, size - 1 - readAt, size - 1 - writeAt});
            anchored = false;
            for (std::size_t i = 0; i < run; ++i)
                update (j + i, fetch (j + i), readAt + i, writeAt + i, false);
            since = anchored ? j + run - anchoredAt : since + run;
            j += run;
            readAt += run;
            writeAt += run;
            if (j == n)
                break;
            // The step that resynchronises or wraps.
            anchored = false;
            auto const value = fetch (j);
            if (anchored)
                since = 0;
            auto const resync = ++since >= count;
            if (resync)
                since = 0;
            update (j, value, readAt, writeAt, resync);
            ++j;
            if (++readAt == size)
                readAt = 0;
            if (++writeAt == size)
                writeAt = 0;
        }
        for (std::size_t s = 0; s < Stages; ++s)
        {
            auto& stage = stages[s];
            stage.sum = running[s];
            stage.freshSum = fresh[s];
            stage.samplesSinceResync = since;
            stage.readPosition = readAt;
            stage.writePosition = writeAt;
            // The value a stage took last is what the stage before it gave last.
            stage.lastValue = s == 0 ? input : running[s - 1] * inverse;
        }
        first.steadySteps = steady;
    }

    /** Sets every stage whose length differs to length (clamped to 1..its maximum), keeping the
     * stage's mean. */
    void setStageLength (std::size_t length) noexcept
    {
        for (auto& stage : stages)
            stage.setLength (length);
    }

    /** Every stage back to zeros, keeping the lengths. [no allocation] */
    void clear() noexcept
    {
        for (auto& stage : stages)
            stage.clear();
    }

    /** Number of stages. */
    static constexpr std::size_t numStages() noexcept { return Stages; }

    /** Stage index (below Stages). */
    MovingAverageFilter<1> const& stage (std::size_t index) const noexcept { return stages[index]; }

private:
    std::vector<MovingAverageFilter<1>> stages;
};

} // namespace qm::dsp
