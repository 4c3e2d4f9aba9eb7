#pragma once

#include "source/dsp/CommandQueue.h"
#include "source/dsp/Delay.h"
#include "source/dsp/IAudioProcessor.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "source/dsp/Protocol.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace qm::dsp
{
/**
 * Joins a gain computer and a gain stage with look-ahead: the audio is delayed by lookahead
 * samples, the gain computer turns the undelayed audio into a gain curve, and the gain stage
 * applies it (as its side chain) to the delayed audio. Commands pushed from any thread are
 * performed at the start of the next block, on the gain computer and then on the gain stage.
 * Move-only; allocates only at construction.
 */
template <typename T, typename V>
class LookAheadLimiter final : public IAudioProcessor<T, LimiterProtocol>
{
public:
    static_assert (std::is_same_v<T, double> && std::is_same_v<V, double>,
                   "the limiter protocol carries double values");

    using Command = typename IAudioProcessor<T, LimiterProtocol>::Command;
    /** A part: gain computer or gain stage. */
    using Part = IAudioProcessor<T, LimiterProtocol>;

    /**
     * [main thread] Takes ownership of both parts (not null); numChannels channels, blocks of at
     * most maxBlockSize frames, an audio delay of lookaheadSamples. Throws std::bad_alloc.
     */
    LookAheadLimiter (std::unique_ptr<Part> detector, std::unique_ptr<Part> amplifier,
                      std::size_t numChannels, std::size_t maxBlockSize,
                      std::size_t lookaheadSamples)
        : lookahead (lookaheadSamples)
        // Room for a whole block beyond the delay keeps the lines on their bulk-copy path.
        , audioDelay (numChannels, lookaheadSamples, lookaheadSamples + maxBlockSize + 1)
        , detector (std::move (detector))
        , amplifier (std::move (amplifier))
        , gainBuffer (numChannels, maxBlockSize)
        , delayedAudio (numChannels, maxBlockSize)
    {
    }

    LookAheadLimiter (LookAheadLimiter const&) = delete;
    LookAheadLimiter& operator= (LookAheadLimiter const&) = delete;
    /** [main thread, no other thread using either] Transfers the parts, buffers and delay; the
     * queue is swapped, so commands queued in the source are performed by this one. */
    LookAheadLimiter (LookAheadLimiter&&) noexcept = default;
    /** [main thread, no other thread using either] As the move constructor; the parts held
     * before are destroyed. */
    LookAheadLimiter& operator= (LookAheadLimiter&&) noexcept = default;
    ~LookAheadLimiter() override = default;

    /** [any thread] Queues the command; dropped when the queue is full. */
    void push (Command const& command) noexcept override { enqueueCommand (commandQueue, command); }

    /** [audio thread] The gain computer's perform, then the gain stage's, with the command. */
    void perform (Command const& command) noexcept override
    {
        detector->perform (command);
        amplifier->perform (command);
    }

    /** [audio thread] Performs up to 1024 queued commands in push order (see CommandQueue). */
    void update() noexcept override
    {
        drainCommands (commandQueue, dequeuedCommands,
                       [this] (Command const& command) { this->perform (command); });
    }

    /** [audio thread] numSamples at most the largest block; the input has at most the built
     * channel count, the output at least as many channels as the input. */
    void process (ProcessingContext<T> context) noexcept override
    {
        auto const n = context.numSamples;
        audioDelay.process ({n, context.input, &delayedAudio, nullptr});
        detector->process ({n, context.input, &gainBuffer, nullptr});
        amplifier->process ({n, &delayedAudio, context.output, &gainBuffer});
    }

    /** [audio thread] Silences the audio delay and the work buffers, as after construction.
     * The parts keep their state: their owner clears them (the limiter knows only their
     * interface). No allocation. */
    void clearDelay() noexcept
    {
        audioDelay.perform (ClearBuffers{});
        for (auto* buffer : {&gainBuffer, &delayedAudio})
            for (std::size_t c = 0; c < buffer->numChannels(); ++c)
                std::fill (buffer->channel (c).begin(), buffer->channel (c).end(), T{});
    }

    /** The look-ahead (audio delay) in samples. */
    std::size_t lookaheadSamples() const noexcept { return lookahead; }

    /** The gain computer. */
    Part const& getDetector() const noexcept { return *detector; }

    /** The gain stage. */
    Part const& getAmplifier() const noexcept { return *amplifier; }

private:
    std::size_t lookahead;
    Delay<T> audioDelay;
    std::unique_ptr<Part> detector;
    std::unique_ptr<Part> amplifier;
    MultiChannelBuffer<T> gainBuffer;
    MultiChannelBuffer<T> delayedAudio;
    CommandQueue<Command> commandQueue{CommandQueueCapacity};
    CommandStaging<Command> dequeuedCommands{};
};
} // namespace qm::dsp
