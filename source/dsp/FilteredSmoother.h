#pragma once

#include "source/dsp/IParamSmoother.h"
#include "source/utils/QmDefs.h"

namespace qm::dsp
{
/**
 * One-pole glide that lands on its target exactly: the ramp position approaches 1.0001 and the
 * glide ends once it reaches 1, after about ln (10001) / k steps (73.2 ms with the coefficient
 * of smootherCoefficient at any rate). [audio thread]
 */
template <typename T>
class FilteredSmoother final : public IParamSmoother<T>
{
public:
    /** Starts at rest on initialValue; coefficient k in (0, 1] is the fraction of the remaining
     * way covered per sample. */
    FilteredSmoother (T initialValue, T k) noexcept
        : startValue (initialValue)
        , targetValue (initialValue)
        , currentValue (initialValue)
        , coefficient (k)
    {
    }

    /** Starts a new glide from the value last handed out, unless target is the current one. */
    void setTarget (T const& target) noexcept override
    {
        if (target == targetValue)
            return;
        targetValue = target;
        startValue = currentValue;
        active = true;
        rampPosition = T (0);
    }

    /** Next value of the glide, or the target once it has ended. */
    T progress() noexcept override
    {
        if (! active)
            return targetValue;
        rampPosition = (T (1.0001) - rampPosition) * coefficient + rampPosition;
        if (rampPosition < T (1))
        {
            currentValue = startValue + rampPosition * (targetValue - startValue);
            return currentValue;
        }
        // Also ends a glide whose position is not a number.
        active = false;
        currentValue = targetValue;
        return targetValue;
    }

    /** Rests on value at once, as if just built with it. */
    void restart (T value) noexcept
    {
        active = false;
        startValue = value;
        targetValue = value;
        currentValue = value;
        rampPosition = T (0);
    }

    /** True while a glide is under way. */
    bool isActive() const noexcept { return active; }

    /** The target the glide ends on. */
    T getTarget() const noexcept { return targetValue; }

private:
    bool active = false;
    T startValue;
    T targetValue;
    T currentValue;
    T coefficient;
    T rampPosition = T (0);
};

/** Coefficient of the gain smoothers for a rate in Hz (> 0): 2 * 20 pi / rate. */
inline constexpr double smootherCoefficient (double sampleRate) noexcept
{
    return 2.0 * 20.0 * qm::constants::Pi / sampleRate;
}
} // namespace qm::dsp
