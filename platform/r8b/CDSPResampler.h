#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/r8b/Stage.h"

namespace r8b
{
/** Phase response of the resampling filter; only linear phase is built. */
enum class PhaseResponse
{
    Linear
};

/**
 * Linear-phase resampler by a power of two (1, 2, 4 or 8, up or down), a cascade of
 * factor-2 stages: the steep stage next to the lower rate, half-band stages above it. Long
 * stages run as partitioned FFT convolutions (FFTW; their block adds a fixed delay that the
 * figures below include), short ones in direct polyphase form. Filters are Kaiser-windowed
 * sincs designed from the band and the attenuation.
 *
 * Filter: flat up to the cut-off (1 − band / 100) × lower rate / 2, attenuated by the given
 * stop-band attenuation from half the lower rate on (images and aliases alike). The filter is
 * causal and starts from silence, so every call returns the nominal count from the first one.
 *
 * Delay, with F the factor and c = (F / 2 + 1) mod F:
 * - an interpolator by F reports getInLenBeforeOutPos (0) = U and has a group delay of
 *   exactly F × U − c output samples (its delay lies c samples before a multiple of F);
 * - a decimator by F reports D = its group delay in input samples exactly, and its output k is
 *   the filtered input at position k × F (input counted from the first sample given);
 * - equal rates pass the samples through with delay 0.
 *
 * Build and destroy on one thread at a time per object (any number of objects at once);
 * process on the audio thread only.
 */
class CDSPResampler
{
public:
    /** Accepted transition band in percent; outside values are clamped to it. */
    static constexpr double MinTransitionBandPercent = 1.0;
    static constexpr double MaxTransitionBandPercent = 45.0;
    /** Accepted stop-band attenuation in dB; outside values are clamped to it. */
    static constexpr double MinAttenuationDb = 20.0;
    static constexpr double MaxAttenuationDb = 250.0;
    /** Largest factor between the two rates. */
    static constexpr int MaxFactor = 8;

    /**
     * srcRate, dstRate: rates in Hz (> 0) whose ratio is a power of two up to MaxFactor,
     * else std::invalid_argument. maxInLen: the most input samples one process call may give
     * (0 or more; negative counts as 0). transitionBandPercent: the band between cut-off and
     * half the lower rate, as a share of that half; stopBandAttenuationDb: rejection in the
     * stop band. [main thread; allocates; throws std::bad_alloc, std::invalid_argument,
     * std::length_error (output count beyond int), std::runtime_error (FFT planning)]
     */
    CDSPResampler (double srcRate, double dstRate, int maxInLen, double transitionBandPercent,
                   double stopBandAttenuationDb, PhaseResponse phase = PhaseResponse::Linear);
    ~CDSPResampler();
    CDSPResampler (const CDSPResampler&) = delete;
    CDSPResampler& operator= (const CDSPResampler&) = delete;

    /**
     * Resamples the first n samples of in (never modified) and returns the number of output
     * samples: n × F for an interpolator, one per input position that is a multiple of F for
     * a decimator (n / F when every call gives a multiple of F). out receives their position
     * in the resampler's own storage, valid until the next call. n is limited to maxInLen:
     * samples beyond it are ignored (so a resampler built with maxInLen 0 returns 0).
     * in may be null when n is 0. [audio thread; no allocation, no lock]
     */
    int process (double* in, int n, double*& out) noexcept;

    /** Returns to the state after construction: the next samples come out as from a new
     * resampler of the same rates and filters. [audio thread; no allocation, no lock] */
    void clear() noexcept;

    /**
     * Input samples needed before output position pos (>= 0) appears: the latency in input
     * samples (U or D above, 0 for equal rates) plus the input span of pos outputs.
     * [any thread]
     */
    int getInLenBeforeOutPos (int pos) const noexcept;

    /** Group delay in samples at the higher rate (0 for equal rates). [any thread] */
    std::size_t getGroupDelay() const noexcept { return groupDelay; }

    /** Factor between the rates (1 to MaxFactor). [any thread] */
    int getFactor() const noexcept { return static_cast<int> (factor); }

    /** Largest input accepted by one process call, in samples. [any thread] */
    int getMaxInLen() const noexcept { return static_cast<int> (capacity); }

private:
    std::size_t factor = 1;
    bool upsampling = false;
    std::size_t capacity = 0;
    std::size_t groupDelay = 0;
    std::size_t inputLatency = 0;
    std::vector<std::unique_ptr<Stage>> stages;
    std::vector<std::vector<double>> buffers; // output of each stage, or the copy at 1:1
};
} // namespace r8b
