#include "platform/iplug/UITaskQueue.h"

namespace iplug
{
UITaskQueue::UITaskQueue (std::size_t capacity)
    : queue (capacity)
{
}

bool UITaskQueue::post (UITask&& task) noexcept
{
    // try_enqueue never grows the queue's blocks.
    return queue.try_enqueue (std::move (task));
}

int UITaskQueue::run()
{
    int ran = 0;
    // Only what is waiting now: a task that posts again must not keep this loop going.
    const std::size_t waiting = queue.size_approx();
    UITask task;
    while (static_cast<std::size_t> (ran) < waiting && queue.try_dequeue (task))
    {
        ++ran;
        UITask current = std::move (task);
        current();
    }
    return ran;
}

void UITaskQueue::discard() noexcept
{
    UITask task;
    while (queue.try_dequeue (task))
    {
        task.reset();
    }
}
} // namespace iplug
