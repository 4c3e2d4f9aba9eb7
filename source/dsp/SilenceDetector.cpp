/*
 * Keeps a running count of quiet samples that one loud sample sets back to zero; changed limits
 * apply from the next call of detect(), against the count reached so far.
 */
#include "source/dsp/SilenceDetector.h"

#include <cmath>

namespace qm::dsp
{
SilenceDetector::SilenceDetector (std::size_t requiredSamples, double threshold) noexcept
    : threshold (threshold)
    , requiredSamples (requiredSamples)
{
}

void SilenceDetector::setThreshold (double newThreshold) noexcept { threshold = newThreshold; }

void SilenceDetector::setRequiredSamples (std::size_t required) noexcept
{
    requiredSamples = required;
}

void SilenceDetector::reset() noexcept { quietCount = 0; }

bool SilenceDetector::detect (double sample) noexcept
{
    if (requiredSamples == 0)
        return true;
    // Comparing NaN gives false, so it passes on to the count.
    if (std::abs (sample) > threshold)
    {
        quietCount = 0;
        return false;
    }
    ++quietCount;
    return quietCount >= requiredSamples;
}
} // namespace qm::dsp
