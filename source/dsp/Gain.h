#pragma once

#include "source/dsp/IAudioProcessor.h"
#include "source/dsp/IParamSmoother.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace qm::dsp
{
/**
 * Multiplies every channel by one gain that glides to its target through a smoother.
 * The target pushed from any thread is an atomic: the last value pushed before a block wins.
 * Input and output may be the same buffer.
 */
template <typename T>
class Gain final : public IAudioProcessor<T, GainProtocol<T>>
{
public:
    using Command = typename IAudioProcessor<T, GainProtocol<T>>::Command;

    /** [main thread] Takes the smoother (not null), the largest block in frames and the initial
     * target (linear). Allocates the per-frame gains. */
    Gain (std::unique_ptr<IParamSmoother<T>> smoother, std::size_t maxBlockSize, T initialTarget)
        : smoother (std::move (smoother))
        , gains (maxBlockSize, T{})
        , target (initialTarget)
    {
    }

    Gain (Gain const&) = delete;
    Gain& operator= (Gain const&) = delete;

    /** [main thread, no other thread using either] Moves the smoother and gains. */
    Gain (Gain&& other) noexcept
        : smoother (std::move (other.smoother))
        , gains (std::move (other.gains))
        , target (other.target.load())
    {
    }

    /** [main thread, no other thread using either] Moves the smoother and gains. */
    Gain& operator= (Gain&& other) noexcept
    {
        smoother = std::move (other.smoother);
        gains = std::move (other.gains);
        target.store (other.target.load());
        return *this;
    }

    ~Gain() override = default;

    /** [any thread] Stores the linear target; a later push before the next update replaces it. */
    void push (Command const& command) noexcept override
    {
        // seq_cst: pushes from several threads are ordered, the last one wins.
        target.exchange (std::get<SetGain<T>> (command).value);
    }

    /** [audio thread] Hands the target to the smoother at once; the atomic stays as it is. */
    void perform (Command const& command) noexcept override
    {
        smoother->setTarget (std::get<SetGain<T>> (command).value);
    }

    /** [audio thread] Hands the latest pushed target to the smoother. */
    void update() noexcept override { smoother->setTarget (target.load()); }

    /** [audio thread] numSamples at most the largest block; one gain curve for all channels. */
    void process (ProcessingContext<T> context) noexcept override
    {
        auto const n = context.numSamples;
        for (std::size_t i = 0; i < n; ++i)
            gains[i] = smoother->progress();
        for (std::size_t c = 0; c < context.input->numChannels(); ++c)
        {
            auto const in = context.input->channel (c);
            auto out = context.output->channel (c);
            for (std::size_t i = 0; i < n; ++i)
                out[i] = in[i] * gains[i];
        }
    }

    /** [any thread] The latest pushed target. */
    T getTarget() const noexcept { return target.load(); }

    /** Largest block in frames. */
    std::size_t maxBlockSize() const noexcept { return gains.size(); }

private:
    std::unique_ptr<IParamSmoother<T>> smoother;
    std::vector<T> gains;
    std::atomic<T> target;
};
} // namespace qm::dsp
