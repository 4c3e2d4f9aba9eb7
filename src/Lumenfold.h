#pragma once

#include "platform/iplug/IPlugVST3.h"
#include "source/control/DisplayInterface.h"
#include "source/dsp/Delay.h"
#include "source/dsp/FilteredSmoother.h"
#include "source/dsp/Gain.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "src/LumenfoldEditor.h"
#include "src/State.h"
#include "src/StatePayload.h"
#include "src/dsp/SorrelOne.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace iplug
{
/** Builds a new `qm::Lumenfold` under a process-wide recursive lock. [any thread] */
IPlugVST3* MakePlug (InstanceInfo const& info);
} // namespace iplug

namespace qm
{
/**
 * The plug-in: VST3 component and edit controller in one object. Runs the input gain ("drive")
 * and the active limiter model on each host block, carries its own latency-compensated bypass,
 * feeds the five display feeds and keeps the state record; its editor shows all of it.
 */
class Lumenfold final : public iplug::IPlugVST3
{
public:
    /** Parameter indices (= VST3 parameter ids). */
    enum Param : int
    {
        ParamDrive = 0,
        ParamThreshold = 1,
        ParamNormalize = 2,
        ParamCompensate = 3,
        ParamPreserve = 4,
        ParamSaturate = 5,
        NumParams = 6
    };

    /** One oversampled frame of the two display signals. */
    using Frame = qm::dsp::SorrelOne::Frame;

    /** Builds the instance and adopts the user's settings file. [host thread, creation lock] */
    explicit Lumenfold (iplug::InstanceInfo const& info);
    ~Lumenfold() override;

    /** Turns the current value of parameter `index` into gains and commands. [any thread] */
    void OnParamChange (int index, iplug::EParamSource source, int sampleOffset) override;
    /** Appends the state payload (MessagePack) to `chunk`; always true. [host thread] */
    bool SerializeState (iplug::IByteChunk& chunk) const override;
    /**
     * Restores the payload at `startPos` of `chunk`, which must be followed by at least the
     * framework's 4-byte bypass word, and recalls it. Returns the position right behind the
     * payload, or -1 with nothing changed and nothing recalled when the bytes do not decode or
     * check as a whole. [host thread]
     */
    int UnserializeState (iplug::IByteChunk const& chunk, int startPos) override;
    /** One host block of `nFrames` frames. [audio thread] */
    void ProcessBlock (double** inputs, double** outputs, int nFrames) override;
    /** Rebuilds everything that depends on the rate or block size when either changed. [host
     * thread] */
    void OnReset() override;
    /**
     * On activation after audio has run, clears the histories of the models, the bypass delay
     * and the input gain in place and recalls the state, so that every activation starts from
     * the same clean history (offline exports repeat exactly). Allocates nothing and waits for
     * nothing: hosts call it from their audio thread too. [host thread, never while processing]
     */
    void OnActivate (bool active) override;
    /** Keeps the open editor's output oscilloscope on the output ceiling. [any thread but the
     *  audio thread; the editor's work is handed to the GUI thread] */
    void OnParamChangeUI (int index, iplug::EParamSource source) override;
    /** Restores the freshly laid-out editor and sends it every parameter. [GUI thread] */
    void OnUIOpen() override;

    /**
     * Puts the whole state record and every parameter into effect again, and (with
     * `showInEditor`) shows them in the open editor through the GUI thread. A recall that only
     * replays an unchanged state (a reactivation, possibly on the host's audio thread) leaves
     * the editor alone. [host thread]
     */
    void onStateRecall (bool showInEditor = true);
    /** The state record. [any thread; its fields are atomics] */
    qm::state::State& getState() noexcept { return state; }
    /** The model at `index` (an existing index). [audio thread or the resetting thread only] */
    qm::dsp::SorrelOne& getLimiter (std::size_t index) { return limiters[index]; }
    /** Latency in host-rate samples of model `index`; the last reported one while resetting. */
    std::size_t getLatencyForLimiter (std::size_t index) const;
    /** Queues the model's latency for the bypass delay and reports it to the host. */
    void selectLimiterModel (std::size_t index);
    /** Every parameter's name mapped to its current value. [any thread] */
    nlohmann::json fromParams() const;
    /**
     * Sets the parameters named in `automation` (an object; anything else sets none), each
     * clamped to its range; missing names stay. Throws `std::invalid_argument` and sets none
     * when a named value is not a finite number. Calls no `OnParamChange`. [host thread]
     */
    void updateParams (nlohmann::json const& automation);

    /**
     * Runs `f` with the active model unless a reset is replacing the models right now (then the
     * call is skipped: the recall that ends the reset sends every value again). Lock-free.
     * Returns whether `f` ran. [any thread]
     */
    template <typename F>
    bool withActiveLimiter (F&& f)
    {
        ModelAccess access (resetGate);
        if (! access)
            return false;
        auto const index = state.activeLimiterModel.load();
        if (index < 0 || static_cast<std::size_t> (index) >= limiters.size())
            return false;
        f (limiters[static_cast<std::size_t> (index)]);
        return true;
    }

    /** Input samples that were not finite (NaN, infinity) and were processed as silence, since
     * construction. [any thread] */
    std::uint64_t getNonFiniteInputSamples() const noexcept
    {
        return nonFiniteInputSamples.load (std::memory_order_relaxed); // a tally only
    }

    /** Host sample rate of the last reset, in Hz. [any thread] */
    double getSampleRate() const noexcept { return sampleRate.load(); }
    /** Maximum block size of the last reset, in frames. [any thread] */
    std::size_t getMaxBlockSize() const noexcept { return maxBlockSize.load(); }

    /** Pre-limiter frames for the input oscilloscope. */
    qm::control::DisplayInterface<2>& getInputScopeFeed() noexcept { return inputScopeFeed; }
    /** Post-limiter frames for the output oscilloscope. */
    qm::control::DisplayInterface<2>& getOutputScopeFeed() noexcept { return outputScopeFeed; }
    /** Pre-limiter frames for the input level meter. */
    qm::control::DisplayInterface<2>& getInputMeterFeed() noexcept { return inputMeterFeed; }
    /** Post-limiter frames for the output level meter. */
    qm::control::DisplayInterface<2>& getOutputMeterFeed() noexcept { return outputMeterFeed; }
    /** Gain reduction (divisor, 1 = none) for the gain-reduction oscilloscope. */
    qm::control::DisplayInterface<1>& getGainReductionFeed() noexcept { return gainReductionFeed; }

    /** Oscilloscope feed capacity: 2.9 s of oversampled frames, rounded up. */
    static std::size_t scopeCapacity (double sampleRate);
    /** Meter feed capacity: 0.25 s of oversampled frames, rounded down. */
    static std::size_t meterCapacity (double sampleRate);

private:
    /**
     * Hand-over between a reset and the other threads that reach the models, the bypass delay,
     * the input gain and the latencies. A reset closes the gate and waits until every access
     * begun before has left; accesses that find the gate closed are skipped. Neither side locks.
     */
    struct ResetGate
    {
        std::atomic<bool> closed{false};
        std::atomic<int> inside{0};
    };

    /** One access through the gate; false when a reset is under way. */
    class ModelAccess
    {
    public:
        explicit ModelAccess (ResetGate& g) noexcept;
        ~ModelAccess();
        ModelAccess (ModelAccess const&) = delete;
        ModelAccess& operator= (ModelAccess const&) = delete;
        explicit operator bool() const noexcept { return admitted; }

    private:
        ResetGate& gate;
        bool admitted;
    };

    void initLimiters();
    void initParams();
    void clearHistories() noexcept;
    void applyParameterValues (qm::state::ParameterValues const& values);
    void adoptSettingsFile();
    void offerDisplayFrames (std::size_t oversampledFrames) noexcept;
    void pushOutputGain (double linear);
    void closeGate();
    void openGate();

    qm::state::State state;
    LumenfoldEditor editor;
    std::atomic<std::size_t> maxBlockSize;
    std::atomic<double> sampleRate;
    qm::control::DisplayInterface<2> inputScopeFeed;
    qm::control::DisplayInterface<2> outputScopeFeed;
    qm::control::DisplayInterface<2> inputMeterFeed;
    qm::control::DisplayInterface<2> outputMeterFeed;
    qm::control::DisplayInterface<1> gainReductionFeed;
    qm::dsp::MultiChannelBuffer<double> processBuffer;
    std::vector<double> gainReduction;
    std::vector<Frame> preLimiterSignal;
    std::vector<Frame> postLimiterSignal;
    std::vector<qm::dsp::SorrelOne> limiters;
    std::vector<std::size_t> latencies;
    // The input gain's smoother (owned by driveGain); set whenever driveGain is built.
    qm::dsp::FilteredSmoother<double>* driveGlide = nullptr;
    qm::dsp::Gain<double> driveGain;
    bool lastBypassed = false;
    std::optional<qm::dsp::Delay<double>> bypassDelay;
    std::atomic<std::size_t> reportedLatency{0};
    // Set by the first block after the models were built or cleared; an activation then clears
    // them.
    std::atomic<bool> processedSinceBuild{false};
    std::atomic<std::uint64_t> nonFiniteInputSamples{0};
    mutable ResetGate resetGate;
};
} // namespace qm
