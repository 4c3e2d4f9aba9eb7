#pragma once

#include "source/dsp/CommandQueue.h"
#include "source/dsp/DelayLine.h"
#include "source/dsp/IAudioProcessor.h"
#include "source/utils/Overload.h"

#include <cstddef>
#include <variant>
#include <vector>

namespace qm::dsp
{
/**
 * One delay line per channel, driven by queued commands: set every channel's delay, set one
 * channel's delay, clear the history. Move-only; allocates only at construction.
 */
template <typename T>
class Delay final : public IAudioProcessor<T, DelayProtocol>
{
public:
    using Command = typename IAudioProcessor<T, DelayProtocol>::Command;

    /** [main thread] numChannels lines of the given capacity, each delaying by delaySamples
     * (clamped to capacity). Throws std::length_error or std::bad_alloc. */
    Delay (std::size_t numChannels, std::size_t delaySamples, std::size_t capacity)
    {
        lines.reserve (numChannels);
        for (std::size_t c = 0; c < numChannels; ++c)
            lines.emplace_back (capacity, delaySamples);
    }

    Delay (Delay const&) = delete;
    Delay& operator= (Delay const&) = delete;
    /** [main thread, no other thread using either] Moves the lines and swaps the queues. */
    Delay (Delay&&) noexcept = default;
    /** [main thread, no other thread using either] Moves the lines and swaps the queues. */
    Delay& operator= (Delay&&) noexcept = default;
    ~Delay() override = default;

    /** [any thread] Queues the command; dropped when the queue is full. */
    void push (Command const& command) noexcept override { enqueueCommand (commandQueue, command); }

    /** [audio thread] Applies one command at once. A channel at or beyond the channel count
     * is ignored. */
    void perform (Command const& command) noexcept override
    {
        std::visit (qm::utils::Overload{[this] (SetDelaySamples const& c)
                                        {
                                            for (auto& line : lines)
                                                line.setDelay (c.samples);
                                        },
                                        [this] (SetChannelDelaySamples const& c)
                                        {
                                            if (c.channel < lines.size())
                                                lines[c.channel].setDelay (c.samples);
                                        },
                                        [this] (ClearBuffers const&)
                                        {
                                            for (auto& line : lines)
                                                line.clear();
                                        }},
                    command);
    }

    /** [audio thread] Performs up to 1024 queued commands in push order (see CommandQueue). */
    void update() noexcept override
    {
        drainCommands (commandQueue, dequeuedCommands,
                       [this] (Command const& command) { this->perform (command); });
    }

    /** [audio thread] Channel c of the input through line c; the input has no more channels
     * than there are lines. Input and output may be the same buffer. */
    void process (ProcessingContext<T> context) noexcept override
    {
        for (std::size_t c = 0; c < context.input->numChannels() && c < lines.size(); ++c)
            lines[c].process (context.input->channel (c), context.output->channel (c),
                              context.numSamples);
    }

    /** Number of lines (channels). */
    std::size_t numChannels() const noexcept { return lines.size(); }

    /** Delay of line channel (below numChannels()) in samples. [audio thread] */
    std::size_t getDelay (std::size_t channel) const noexcept { return lines[channel].getDelay(); }

private:
    std::vector<DelayLine<T>> lines;
    CommandQueue<Command> commandQueue{CommandQueueCapacity};
    CommandStaging<Command> dequeuedCommands{};
};
} // namespace qm::dsp
