#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/r8b/CDSPResampler.h"
#include "source/dsp/IAudioProcessor.h"
#include "source/dsp/Protocol.h"

namespace qm::dsp
{
/**
 * Converts every channel of a block between two sample rates with one linear-phase resampler
 * per channel. Takes no commands and keeps no settings after construction; a new rate or
 * block size means a new converter. Owns buffers: movable, not copyable.
 */
class SampleRateConverter final : public IAudioProcessor<double, EmptyProtocol>
{
public:
    /** Stop-band attenuation of every resampler, in dB. */
    static constexpr double StopBandAttenuationDb = 184.48;

    /**
     * sourceRate, destinationRate in Hz (their ratio a power of two up to 16); cutoffHz: top of
     * the pass band; channels: 0 or more; maxBlockSamples: the most input frames per block (up
     * to INT_MAX). [main thread; allocates; throws what the resamplers throw, and
     * std::length_error for a block beyond int]
     */
    SampleRateConverter (double sourceRate, double destinationRate, double cutoffHz,
                         std::size_t channels, std::size_t maxBlockSamples);
    ~SampleRateConverter() override;
    SampleRateConverter (SampleRateConverter&&) noexcept = default;
    SampleRateConverter& operator= (SampleRateConverter&&) noexcept = default;
    SampleRateConverter (const SampleRateConverter&) = delete;
    SampleRateConverter& operator= (const SampleRateConverter&) = delete;

    /**
     * Transition band in percent handed to the resamplers: the share of half the lower rate
     * that lies above cutoffHz; 0 or below when the cut-off reaches half the lower rate (the
     * resampler clamps it). [any thread]
     */
    static double transitionBandPercent (double cutoffHz, double sourceRate,
                                         double destinationRate) noexcept;

    /** Does nothing: there are no commands. [any thread] */
    void push (Command const& command) noexcept override;
    /** Does nothing: there are no commands. [any thread] */
    void perform (Command const& command) noexcept override;
    /** Does nothing. [any thread] */
    void update() noexcept override;

    /**
     * Converts the first numSamples samples of every input channel into the start of the same
     * output channel: as many samples as the resampler returns (the nominal count, numSamples
     * × destination / source), never more than the output channel holds; the output's later
     * samples keep what they held. The input is not modified; the side chain is not read.
     * numSamples must not exceed maxBlockSamples (a resampler ignores samples beyond it).
     * [audio thread; no allocation, no lock]
     */
    void process (ProcessingContext<double> context) noexcept override;

    /** Clears every resampler: the next block comes out as from a new converter.
     * [audio thread; no allocation, no lock] */
    void clear() noexcept;

    /** One resampler per channel, in channel order; filled by the constructor, never changed. */
    std::vector<std::unique_ptr<r8b::CDSPResampler>> resamplers;
};
} // namespace qm::dsp
