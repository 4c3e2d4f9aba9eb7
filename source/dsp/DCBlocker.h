#pragma once

#include "source/dsp/Filter.h"
#include "source/utils/QmDefs.h"

#include <algorithm>
#include <vector>

namespace qm::dsp
{
/** One-pole, one-zero high-pass that removes DC: y = R y[-1] + x - x[-1]. */
template <typename T, std::size_t NumChannels>
class DCBlocker final : public Filter<T, NumChannels>
{
public:
    /** [main thread] Rate and cut-off in Hz; allocates the channel states. */
    DCBlocker (double sampleRate, double frequencyHz)
        : Filter<T, NumChannels> (FilterType::HighPass, sampleRate, frequencyHz)
        , previousInput (NumChannels, T{})
        , previousOutput (NumChannels, T{})
    {
        updateCoefficient();
    }

    /** R = 1 - 2 pi f / rate. */
    void setFilterFreq (double frequencyHz) noexcept override
    {
        this->frequency = frequencyHz;
        updateCoefficient();
    }

    /** One sample of channel (below NumChannels). */
    T processSample (T const& x, unsigned channel) noexcept override
    {
        T const y =
            static_cast<T> (coefficient * previousOutput[channel]) + (x - previousInput[channel]);
        previousInput[channel] = x;
        previousOutput[channel] = y;
        return y;
    }

    /** New rate in Hz; keeps the cut-off and clears the states. */
    void reset (double sampleRate) noexcept override
    {
        this->filterSampleRate = sampleRate;
        this->setFilterFreq (this->frequency);
        std::fill (previousInput.begin(), previousInput.end(), T{});
        std::fill (previousOutput.begin(), previousOutput.end(), T{});
    }

    /** Pole radius R. */
    double getCoefficient() const noexcept { return coefficient; }

private:
    void updateCoefficient() noexcept
    {
        coefficient = 1.0 - (this->frequency * qm::constants::Pi2) / this->filterSampleRate;
    }

    std::vector<T> previousInput;
    std::vector<T> previousOutput;
    double coefficient = 0.0;
};
} // namespace qm::dsp
