#pragma once

#include "source/dsp/Commands.h"

#include <concurrentqueue/concurrentqueue.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <variant>

namespace qm::dsp
{
/** Capacity of a queued block's command queue and of its staging array, in commands. */
inline constexpr std::size_t CommandQueueCapacity = 1024;

/**
 * Whether a command record sets one value of its block, so that a later command of the same
 * record replaces it. Every record does but the two below: a channel's delay sets only that
 * channel, and clearing is an action.
 */
template <typename Record>
inline constexpr bool setsOneValue = true;
template <>
inline constexpr bool setsOneValue<SetChannelDelaySamples> = false;
template <>
inline constexpr bool setsOneValue<ClearBuffers> = false;

/** A queued command with its place in the push order of its queue. */
template <typename Command>
struct StampedCommand
{
    std::uint64_t stamp = 0;
    Command command{};
};

/**
 * The lock-free multi-producer command queue of a queued block, performed in push order.
 *
 * The underlying queue keeps the order of each producing thread only: a bulk dequeue takes one
 * thread's commands after another's. So every command carries a stamp from one counter of the
 * queue, and a drain performs what it took in stamp order. A command that arrives after a newer
 * command of the same record has already been performed (its thread was held up between taking
 * the stamp and enqueuing, or it waited behind a full drain) is dropped when the record sets one
 * value: the newer value already holds, as it would have in push order.
 *
 * Build it with CommandQueueCapacity so that its element storage is allocated up front.
 */
template <typename Command>
class CommandQueue
{
public:
    explicit CommandQueue (std::size_t capacity)
        : queue (capacity)
    {
    }

    CommandQueue (CommandQueue const&) = delete;
    CommandQueue& operator= (CommandQueue const&) = delete;
    /** [no other thread using either] Takes the other's commands, stamps and history. */
    CommandQueue (CommandQueue&& other) noexcept
        : queue (std::move (other.queue))
        , nextStamp (other.nextStamp.load())
        , newestPerformed (other.newestPerformed)
    {
    }
    /** [no other thread using either] Swaps the commands, stamps and history. */
    CommandQueue& operator= (CommandQueue&& other) noexcept
    {
        queue = std::move (other.queue);
        auto const stamp = nextStamp.load();
        nextStamp.store (other.nextStamp.load());
        other.nextStamp.store (stamp);
        std::swap (newestPerformed, other.newestPerformed);
        return *this;
    }

    /**
     * [any thread] Enqueues a copy without a producer token and without letting the queue
     * allocate element storage (only a thread's first push allocates its producer record).
     * Returns false when the command was dropped: the queue is full or that registration failed.
     */
    bool tryPush (Command const& command) noexcept
    {
        // seq_cst: a push that begins after another has taken its stamp gets a later one.
        auto const stamp = nextStamp.fetch_add (1);
        return queue.try_enqueue (StampedCommand<Command>{stamp, command});
    }

    /**
     * [audio thread] Takes up to staging.size() commands in one bulk dequeue and calls perform on
     * each in push order, leaving out the superseded ones (see the class). Returns the number
     * performed.
     */
    template <std::size_t Size, typename Perform>
    std::size_t drain (std::array<StampedCommand<Command>, Size>& staging,
                       Perform&& perform) noexcept
    {
        auto const taken = queue.try_dequeue_bulk (staging.begin(), staging.size());
        auto const end = staging.begin() + static_cast<std::ptrdiff_t> (taken);
        // Each thread's commands come in order already; the sort interleaves the threads.
        std::sort (staging.begin(), end,
                   [] (auto const& a, auto const& b) { return a.stamp < b.stamp; });
        std::size_t performed = 0;
        for (auto it = staging.begin(); it != end; ++it)
        {
            auto& newest = newestPerformed[it->command.index()];
            auto const superseded =
                it->stamp < newest &&
                std::visit ([] (auto const& record)
                            { return setsOneValue<std::decay_t<decltype (record)>>; },
                            it->command);
            if (superseded)
                continue;
            newest = std::max (newest, it->stamp + 1);
            perform (it->command);
            ++performed;
        }
        return performed;
    }

private:
    moodycamel::ConcurrentQueue<StampedCommand<Command>> queue;
    std::atomic<std::uint64_t> nextStamp{0};
    // Per record: one past the stamp of the newest command performed (audio thread).
    std::array<std::uint64_t, std::variant_size_v<Command>> newestPerformed{};
};

/** The staging area one drain takes commands into; value-initialise it ({}). */
template <typename Command>
using CommandStaging = std::array<StampedCommand<Command>, CommandQueueCapacity>;

/** [any thread] CommandQueue::tryPush: false when the command was dropped. */
template <typename Command>
bool enqueueCommand (CommandQueue<Command>& queue, Command const& command) noexcept
{
    static_assert (std::is_trivially_copyable_v<Command>, "commands are plain values");
    return queue.tryPush (command);
}

/**
 * [audio thread] CommandQueue::drain: up to CommandQueueCapacity commands in push order; returns
 * the number performed.
 */
template <typename Command, typename Perform>
std::size_t drainCommands (CommandQueue<Command>& queue, CommandStaging<Command>& staging,
                           Perform&& perform) noexcept
{
    return queue.drain (staging, std::forward<Perform> (perform));
}
} // namespace qm::dsp
