#pragma once

// UITaskQueue: tasks posted from any thread, run on the GUI thread.

#include "platform/iplug/UITask.h"

#include <concurrentqueue/concurrentqueue.h>

#include <cstddef>

namespace iplug
{
/**
 * A bounded lock-free queue of UITasks: any thread posts, the GUI thread runs them. Posting takes
 * no lock and allocates nothing, except that a thread's first post registers it as a producer
 * (one allocation per thread). A full queue refuses the task.
 */
class UITaskQueue
{
public:
    /** Room for `capacity` waiting tasks. */
    explicit UITaskQueue (std::size_t capacity = 256);

    /** Queues task; false when the queue is full. [any thread] */
    bool post (UITask&& task) noexcept;
    /** Runs the tasks that were waiting when it was called, in posting order per thread;
     *  tasks they post wait for the next call. Returns how many ran. [GUI thread] */
    int run();
    /** Destroys the waiting tasks without running them. [GUI thread] */
    void discard() noexcept;

private:
    moodycamel::ConcurrentQueue<UITask> queue;
};
} // namespace iplug
