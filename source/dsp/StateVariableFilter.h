#pragma once

#include "source/dsp/Filter.h"
#include "source/utils/QmDefs.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace qm::dsp
{
/** Trapezoidal-integrator state-variable filter; low-, high- or band-pass by its type. */
template <typename T, std::size_t NumChannels>
class StateVariableFilter final : public Filter<T, NumChannels>
{
public:
    /** Butterworth damping, 1 / sqrt (2). */
    static constexpr double DefaultDamping = 0.7071067811865475;

    /** [main thread] Rate and cut-off in Hz, the output type and the damping R (> 0);
     * allocates the channel states. */
    StateVariableFilter (double sampleRate, double frequencyHz, FilterType filterType,
                         double dampingR = DefaultDamping)
        : Filter<T, NumChannels> (filterType, sampleRate, frequencyHz)
        , integratorState (NumChannels, {T{}, T{}})
        , damping (dampingR)
    {
        updateCoefficients();
    }

    /** g = tan (pi f / rate) and the derived coefficients. */
    void setFilterFreq (double frequencyHz) noexcept override
    {
        this->frequency = frequencyHz;
        updateCoefficients();
    }

    /** One sample of channel (below NumChannels); 0 for a type outside the three. */
    T processSample (T const& x, unsigned channel) noexcept override
    {
        auto& [s1, s2] = integratorState[channel];
        T const hp = static_cast<T> ((x - feedback * s1 - s2) * normaliser);
        T const bp = static_cast<T> (s1 + tanGain * hp);
        T const lp = static_cast<T> (s2 + tanGain * bp);
        s1 = static_cast<T> (bp + tanGain * hp);
        s2 = static_cast<T> (lp + tanGain * bp);
        switch (this->type)
        {
            case FilterType::LowPass:
                return lp;
            case FilterType::HighPass:
                return hp;
            case FilterType::BandPass:
                return bp;
        }
        return T{};
    }

    /** New rate in Hz; keeps the cut-off and clears the states. */
    void reset (double sampleRate) noexcept override
    {
        this->filterSampleRate = sampleRate;
        this->setFilterFreq (this->frequency);
        std::fill (integratorState.begin(), integratorState.end(), std::pair<T, T>{T{}, T{}});
    }

    /** The prewarped integrator gain g. */
    double getTanGain() const noexcept { return tanGain; }
    /** The damping R. */
    double getDamping() const noexcept { return damping; }

private:
    void updateCoefficients() noexcept
    {
        tanGain = std::tan (this->frequency * qm::constants::Pi / this->filterSampleRate);
        feedback = tanGain + (damping + damping);
        normaliser = 1.0 / (tanGain * tanGain + ((damping + damping) * tanGain + 1.0));
    }

    std::vector<std::pair<T, T>> integratorState;
    double tanGain = 0.0;
    double feedback = 0.0;
    double normaliser = 1.0;
    double damping;
};
} // namespace qm::dsp
