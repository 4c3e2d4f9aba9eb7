/*
 * Runs each channel through its own r8b resampler, all built in the constructor with the same
 * rates and transition band. In process() a resampler takes one block and hands back a pointer to
 * its converted samples, which are then copied to the output channel. The command methods are
 * empty because the protocol is.
 */
#include "source/dsp/SampleRateConverter.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace qm::dsp
{
SampleRateConverter::SampleRateConverter (double sourceRate, double destinationRate,
                                          double cutoffHz, std::size_t channels,
                                          std::size_t maxBlockSamples)
{
    // The resamplers take the block size as int, so a larger one is refused before the cast can
    // change its value.
    if (maxBlockSamples > static_cast<std::size_t> (INT_MAX))
        throw std::length_error ("SampleRateConverter: block size beyond int");
    const double band = transitionBandPercent (cutoffHz, sourceRate, destinationRate);
    resamplers.reserve (channels);
    for (std::size_t c = 0; c < channels; ++c)
    {
        resamplers.push_back (std::make_unique<r8b::CDSPResampler> (
            sourceRate, destinationRate, static_cast<int> (maxBlockSamples), band,
            StopBandAttenuationDb, r8b::PhaseResponse::Linear));
    }
}

SampleRateConverter::~SampleRateConverter() = default;

double SampleRateConverter::transitionBandPercent (double cutoffHz, double sourceRate,
                                                   double destinationRate) noexcept
{
    // For a cut-off of 20000 Hz between 44100 and 88200 Hz the lower rate counts: (1 - 40000 /
    // 44100) * 100 is about 9.3 percent.
    return (1.0 - (cutoffHz + cutoffHz) / std::min (sourceRate, destinationRate)) * 100.0;
}

void SampleRateConverter::push (Command const&) noexcept {}

void SampleRateConverter::perform (Command const&) noexcept {}

void SampleRateConverter::update() noexcept {}

void SampleRateConverter::clear() noexcept
{
    for (auto& resampler : resamplers)
        resampler->clear();
}

void SampleRateConverter::process (ProcessingContext<double> context) noexcept
{
    const IMultiChannelBuffer<double>& input = *context.input;
    for (std::size_t i = 0; i < input.numChannels() && i < resamplers.size(); ++i)
    {
        const auto source = input.channel (i);
        // The channel's size keeps the read inside its data; INT_MAX keeps the cast to int exact.
        const std::size_t count =
            std::min ({context.numSamples, source.size(), static_cast<std::size_t> (INT_MAX)});
        double* converted = nullptr;
        // The resampler takes a mutable pointer but never writes through it.
        const int produced = resamplers[i]->process (const_cast<double*> (source.data()),
                                                     static_cast<int> (count), converted);
        // Skipped before the cast below, where a negative count would turn into a huge one.
        if (produced <= 0)
            continue;
        const auto destination = context.output->channel (i);
        const auto copied = std::min (static_cast<std::size_t> (produced), destination.size());
        std::copy_n (converted, copied, destination.data());
    }
}
} // namespace qm::dsp
