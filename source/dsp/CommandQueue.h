#pragma once

#include <concurrentqueue/concurrentqueue.h>

#include <array>
#include <cstddef>
#include <type_traits>

namespace qm::dsp
{
/** Capacity of a queued block's command queue and of its staging array, in commands. */
inline constexpr std::size_t CommandQueueCapacity = 1024;

/**
 * The lock-free multi-producer command queue of a queued block. Build it with
 * CommandQueueCapacity so that its element storage is allocated up front.
 */
template <typename Command>
using CommandQueue = moodycamel::ConcurrentQueue<Command>;

/** The staging area one update drains into; value-initialise it ({}). */
template <typename Command>
using CommandStaging = std::array<Command, CommandQueueCapacity>;

/**
 * [any thread] Enqueues a copy of the command without a producer token and without letting the
 * queue allocate element storage. Returns false when the command was dropped (queue full, or the
 * one-time producer registration of this thread failed).
 */
template <typename Command>
bool enqueueCommand (CommandQueue<Command>& queue, Command const& command) noexcept
{
    static_assert (std::is_trivially_copyable_v<Command>, "commands are plain values");
    // try_enqueue never allocates blocks; only a new thread's producer record is allocated once.
    return queue.try_enqueue (command);
}

/**
 * [audio thread] Takes up to CommandQueueCapacity commands in one bulk dequeue into staging and
 * calls perform on each, in array order. Returns the number performed.
 */
template <typename Command, typename Perform>
std::size_t drainCommands (CommandQueue<Command>& queue, CommandStaging<Command>& staging,
                           Perform&& perform) noexcept
{
    auto const taken = queue.try_dequeue_bulk (staging.begin(), staging.size());
    for (std::size_t i = 0; i < taken; ++i)
        perform (staging[i]);
    return taken;
}
} // namespace qm::dsp
