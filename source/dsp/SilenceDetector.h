#pragma once

#include <cstddef>

namespace qm::dsp
{
/**
 * Reports silence once enough consecutive samples have stayed at or below a threshold.
 * One thread at a time; copyable.
 */
class SilenceDetector
{
public:
    /** requiredSamples quiet samples in a row make silence (0: always silent); threshold is the
     * largest magnitude that counts as quiet (linear). */
    SilenceDetector (std::size_t requiredSamples, double threshold) noexcept;

    /** Sets the largest quiet magnitude (linear); the count is kept. */
    void setThreshold (double threshold) noexcept;
    /** Sets the number of quiet samples that make silence; the count is kept. */
    void setRequiredSamples (std::size_t requiredSamples) noexcept;
    /** Forgets the quiet samples seen so far. */
    void reset() noexcept;
    /** Feeds one sample; true while silent. A sample that is not a number counts as quiet. */
    bool detect (double sample) noexcept;

private:
    double threshold;
    std::size_t requiredSamples;
    std::size_t quietCount = 0;
};
} // namespace qm::dsp
