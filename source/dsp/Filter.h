#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::dsp
{
/** What a filter outputs. A value outside the three makes the state-variable filter output 0. */
enum class FilterType : int
{
    LowPass = 1,
    HighPass = 2,
    BandPass = 3
};

/**
 * Base of the per-sample filters over samples T with NumChannels channel states.
 * Held by value, never destroyed through the base. One thread at a time.
 */
template <typename T, std::size_t NumChannels>
class Filter
{
public:
    /** Sets the cut-off frequency in Hz (below half the sample rate). */
    virtual void setFilterFreq (double frequencyHz) noexcept = 0;
    /** Filters one sample of channel (below NumChannels). */
    virtual T processSample (T const& sample, unsigned channel) noexcept = 0;
    /** Sets the sample rate in Hz (> 0), recomputes the coefficients and clears the states. */
    virtual void reset (double sampleRate) noexcept = 0;
    /** Stores a channel count; nothing reads it. */
    virtual void connectChannels (unsigned count) noexcept { connectedChannels = count; }

    /** What this filter outputs. */
    FilterType getType() const noexcept { return type; }
    /** Sample rate in Hz. */
    double getSampleRate() const noexcept { return filterSampleRate; }
    /** Cut-off frequency in Hz. */
    double getFrequency() const noexcept { return frequency; }

protected:
    Filter (FilterType filterType, double sampleRate, double frequencyHz) noexcept
        : type (filterType)
        , filterSampleRate (sampleRate)
        , frequency (frequencyHz)
    {
    }
    Filter (Filter const&) = default;
    Filter& operator= (Filter const&) = default;
    ~Filter() = default;

    FilterType type;
    std::uint32_t connectedChannels = 0;
    double filterSampleRate;
    double frequency;
};
} // namespace qm::dsp
