/*
 * Feeds a search one sample at a time through two separate paths: the raw sample goes to the
 * silence detector, the filtered one to the crossing finder. Both filters carry state between
 * samples, so the order of feeding affects the result.
 */
#include "source/control/oscilloscope/Stabilizer.h"

namespace qm::control::oscilloscope
{
namespace
{
std::size_t quietSamplesFor (double seconds, double rate) noexcept
{
    auto const samples = seconds * rate;
    // Rounds down: 0.5 s at 44101 Hz gives 22050. Negative or NaN products become 0, as converting
    // a negative value to an unsigned type is undefined.
    return samples > 0.0 ? static_cast<std::size_t> (samples) : 0;
}
} // namespace

Stabilizer::Stabilizer (double sampleRate, double lowPassHz, double silenceSeconds,
                        double silenceThreshold)
    : lowPass (sampleRate, lowPassHz, qm::dsp::FilterType::LowPass,
               qm::dsp::StateVariableFilter<double, 1u>::DefaultDamping)
    , dcBlocker (sampleRate, DcBlockerHz)
    , silenceDetector (quietSamplesFor (silenceSeconds, sampleRate), silenceThreshold)
    , zeroCrossing (qm::dsp::ZeroCrossingDirection::Falling)
    , requiredQuietSamples (quietSamplesFor (silenceSeconds, sampleRate))
{
}

void Stabilizer::feed (double sample) noexcept
{
    silent = silenceDetector.detect (sample);
    auto const low = lowPass.processSample (sample, 0);
    auto const blocked = dcBlocker.processSample (low, 0);
    zeroCrossing.findZeroCrossing (blocked);
}

void Stabilizer::reset() noexcept
{
    // A fresh object restarts the sample index; the direction must match the constructor's.
    zeroCrossing = qm::dsp::ZeroCrossingDetector<double> (qm::dsp::ZeroCrossingDirection::Falling);
    // A reset at the current rate clears the states and keeps the coefficients.
    lowPass.reset (lowPass.getSampleRate());
    dcBlocker.reset (dcBlocker.getSampleRate());
    silenceDetector.reset();
}

void Stabilizer::setSampleRate (double sampleRate) noexcept
{
    // The crossing finder is left alone here, so a new search still needs reset.
    lowPass.reset (sampleRate);
    dcBlocker.reset (sampleRate);
    silenceDetector.reset();
}
} // namespace qm::control::oscilloscope
