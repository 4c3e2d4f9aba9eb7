#pragma once

#include "source/dsp/DelayLine.h"
#include "source/dsp/IAudioProcessor.h"
#include "source/dsp/LookAheadLimiter.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "source/dsp/Protocol.h"
#include "source/dsp/SampleRateConverter.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace qm::dsp
{
class Amplifier;
class Detector;

/**
 * The limiter model "Sorrel One": oversamples by the factor of the host rate, saturates softly
 * above the threshold (stereo-linked, optional), limits with look-ahead at the threshold, clips
 * hard, applies the output gain and downsamples. Time commands count host-rate samples and are
 * scaled by the oversampling factor. Fills the owner's display vectors with the oversampled
 * pre-limiter and post-limiter frames and the total gain reduction of each block.
 * Move-only; allocates only at construction.
 */
class SorrelOne final : public IAudioProcessor<double, LimiterModelProtocol>
{
public:
    using Command = IAudioProcessor<double, LimiterModelProtocol>::Command;
    /** One oversampled display frame: channels 0 and 1. */
    using Frame = std::array<double, 2>;

    /**
     * [main thread] Host rate sampleRate (Hz, > 0), numChannels channels, blocks of at most
     * maxBlockSize host frames. The three vectors belong to the caller, outlive the model and
     * hold at least maxBlockSize * oversampling factor entries. Throws std::bad_alloc or what
     * the resamplers throw.
     */
    SorrelOne (double sampleRate, std::size_t numChannels, std::size_t maxBlockSize,
               std::vector<Frame>& preLimiterSignal, std::vector<Frame>& postLimiterSignal,
               std::vector<double>& gainReduction);

    SorrelOne (SorrelOne const&) = delete;
    SorrelOne& operator= (SorrelOne const&) = delete;
    /** [main thread, no other thread using either] Transfers every member; the references keep
     * pointing at the owner's vectors. */
    SorrelOne (SorrelOne&& other) noexcept;
    /** [main thread, no other thread using either] As the move constructor. */
    SorrelOne& operator= (SorrelOne&& other) noexcept;
    ~SorrelOne() override = default;

    /** [any thread] Limiter commands are queued for the next block (times scaled by the
     * factor); the threshold is also stored at once, the saturation amount applied at once. */
    void push (Command const& command) noexcept override;

    /** [audio thread, or before processing starts] Applies the command at once. */
    void perform (Command const& command) noexcept override;

    /** [audio thread] Once per block before process: the queued limiter commands take effect,
     * then the last threshold, output gain, attack, release and hold pushed from any thread (so
     * a command dropped by a full queue never leaves an older setting in effect). */
    void update() noexcept override;

    /** [audio thread] numSamples host frames (at most the largest block); the input has the
     * built channel count, the output at least that many channels. */
    void process (ProcessingContext<double> context) noexcept override;

    /** Total latency in host-rate samples, fixed at construction. */
    std::size_t latency() const noexcept { return latencySamples; }

    /** The oversampling factor F: 8, 4, 2 or 1. */
    std::size_t oversamplingFactor() const noexcept { return factor; }

    /** The limiter's look-ahead (its detector's maximum attack) in oversampled samples. */
    std::size_t lookaheadSamples() const noexcept { return limiter->lookaheadSamples(); }

    /** [any thread] Saturation drive: amount * 2.3 + 0.1; 0.1 and below is off. */
    double getSaturationDrive() const noexcept { return saturationDrive.load(); }

    /** [any thread] Linear threshold the saturation uses. */
    double getThreshold() const noexcept { return threshold.load(); }

    /** The look-ahead limiter. */
    LookAheadLimiter<double, double> const& getLimiter() const noexcept { return *limiter; }

    /**
     * [audio thread, between blocks] Returns every history to its state after construction:
     * the resamplers, the limiter's delay, peaks, release, smoothing and output-gain glide, the
     * gain delay. The settings (attack, release, hold, threshold, output gain, saturation) and
     * the queued commands stay. What follows comes out as from a new model given the same
     * settings. No allocation, no lock.
     */
    void clear() noexcept;

private:
    void copyFrames (MultiChannelBuffer<double> const& source, std::vector<Frame>& frames,
                     std::size_t n) const noexcept;

    std::reference_wrapper<std::vector<Frame>> preLimiterSignal;
    std::reference_wrapper<std::vector<Frame>> postLimiterSignal;
    std::reference_wrapper<std::vector<double>> gainReduction;
    std::size_t factor;
    std::vector<double> saturationGain;
    std::optional<DelayLine<double>> gainDelay;
    // How many of the last gains that entered gainDelay were all 1, up to lookahead.
    std::size_t unityGainSamples = 0;
    // L, the limiter's look-ahead and the gain delay, in oversampled samples.
    std::size_t lookahead = 0;
    std::size_t latencySamples = 0;
    MultiChannelBuffer<double> limitedBuffer;
    MultiChannelBuffer<double> upsampledBuffer;
    std::optional<LookAheadLimiter<double, double>> limiter;
    // The limiter's parts (owned by it), for clear.
    Detector* detectorPart = nullptr;
    Amplifier* amplifierPart = nullptr;
    SampleRateConverter upsampler;
    SampleRateConverter downsampler;
    std::atomic<double> saturationDrive{0.1};
    std::atomic<double> threshold{1.0};
    // The last output gain pushed or performed (the amplifier starts at 1).
    std::atomic<double> outputGain{1.0};
    // The last attack, release and hold pushed or performed, in oversampled samples (NoTime
    // until one is), and the ones update last put into effect itself (audio thread).
    static constexpr std::size_t NoTime = static_cast<std::size_t> (-1);
    struct Times
    {
        std::atomic<std::size_t> attack{NoTime};
        std::atomic<std::size_t> release{NoTime};
        std::atomic<std::size_t> hold{NoTime};
    };
    Times latestTimes;
    std::size_t appliedAttack = NoTime;
    std::size_t appliedRelease = NoTime;
    std::size_t appliedHold = NoTime;
    void storeLatest (LimiterProtocol::Command const& command) noexcept;
    void applyLatestTimes() noexcept;
};
} // namespace qm::dsp
