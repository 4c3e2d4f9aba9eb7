#pragma once

#include "source/dsp/FilteredSmoother.h"
#include "source/dsp/Gain.h"
#include "source/dsp/IAudioProcessor.h"
#include "source/dsp/Protocol.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace qm::dsp
{
/**
 * The gain stage of the look-ahead limiter: multiplies the delayed audio by the side chain's
 * gain curve, clips what still exceeds the threshold hard at +/- threshold, then applies the
 * smoothed output gain (a glide of about 73 ms). Driven by its limiter through perform; push and
 * update do nothing. [audio thread; construction allocates]
 */
class Amplifier final : public IAudioProcessor<double, LimiterProtocol>
{
public:
    using Command = IAudioProcessor<double, LimiterProtocol>::Command;

    /** [main thread] Output gain starting at initialGain (linear), smoothed at sampleRate (Hz,
     * > 0); numChannels channels of blocks up to maxBlockSize frames. Throws std::bad_alloc. */
    Amplifier (double initialGain, double sampleRate, std::size_t numChannels,
               std::size_t maxBlockSize);

    Amplifier (Amplifier const&) = delete;
    Amplifier& operator= (Amplifier const&) = delete;
    ~Amplifier() override = default;

    /** Does nothing: the limiter drives the amplifier through perform. */
    void push (Command const&) noexcept override {}

    /** [audio thread] Threshold (clip level, at once) and output gain (glides); the rest is
     * ignored. */
    void perform (Command const& command) noexcept override;

    /** Does nothing. */
    void update() noexcept override {}

    /** [audio thread] input: the delayed audio (at most the built channel count); sideChain: the
     * gain curve, output: the result, both with at least as many channels as the input and
     * numSamples (at most the largest block) samples. */
    void process (ProcessingContext<double> context) noexcept override;

    /** [audio thread] As after construction with the current settings: the output gain glides
     * to its target from the initial gain again; the clip level stays. No allocation. */
    void clear() noexcept;

    /** Linear clip level. */
    double getThreshold() const noexcept { return threshold; }

private:
    Amplifier (std::unique_ptr<FilteredSmoother<double>> smoother, double initialGain,
               std::size_t numChannels, std::size_t maxBlockSize);

    double threshold = 1.0;
    double initialGain;
    std::size_t channelCount;
    // The output gain's smoother, owned by outputGain. process steps it directly (no virtual
    // call per sample) and folds the clip and the gain into one pass, with the same products
    // as the gain stage's own process.
    FilteredSmoother<double>* glide;
    Gain<double> outputGain;
    std::vector<double> gainCurve;
};
} // namespace qm::dsp
