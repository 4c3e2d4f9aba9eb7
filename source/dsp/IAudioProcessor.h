#pragma once

#include "source/dsp/ProcessingContext.h"
#include "source/dsp/Protocol.h"

namespace qm::dsp
{
/**
 * A processing block over samples T that accepts the commands of protocol P.
 * Settings change only through commands: push hands one over from any thread, update performs
 * what was pushed at the start of an audio block, perform applies one at once.
 */
template <typename T, typename P>
class IAudioProcessor
{
public:
    /** Sample type of the block. */
    using SampleType = T;
    /** Protocol of the block. */
    using ProtocolType = P;
    /** Command variant of the block's protocol. */
    using Command = typename P::Command;

    virtual ~IAudioProcessor() = default;

    /** [any thread] Queues or stores a command; a command that finds no room is dropped. */
    virtual void push (Command const& command) noexcept = 0;
    /** [audio thread, or before processing starts] Applies one command at once. */
    virtual void perform (Command const& command) noexcept = 0;
    /** [audio thread] Once per audio block, before process: takes over pushed commands. */
    virtual void update() noexcept = 0;
    /** [audio thread] Processes context.numSamples frames. */
    virtual void process (ProcessingContext<T> context) noexcept = 0;

protected:
    IAudioProcessor() = default;
    IAudioProcessor (IAudioProcessor const&) = default;
    IAudioProcessor (IAudioProcessor&&) = default;
    IAudioProcessor& operator= (IAudioProcessor const&) = default;
    IAudioProcessor& operator= (IAudioProcessor&&) = default;
};
} // namespace qm::dsp
