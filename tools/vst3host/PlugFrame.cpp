/*
 * Gives a plug-in view its run loop and passes its size requests to a callback. Registered
 * descriptors and timers are held in two lists, and nothing is dispatched until run is called.
 * Each pass of run waits in poll for the nearest deadline, serves ready descriptors, then due
 * timers. Handlers are called on the thread that calls run and may change the lists while it
 * works.
 */
#include "tools/vst3host/PlugFrame.h"

#include <poll.h>

#include <algorithm>

namespace qm::vst3host
{
using namespace Steinberg;

tresult PLUGIN_API PlugFrame::registerEventHandler (Linux::IEventHandler* handler,
                                                    Linux::FileDescriptor fd)
{
    if (handler == nullptr || fd < 0)
        return kInvalidArgument;
    handlers.push_back (Handler{IPtr<Linux::IEventHandler> (handler, false), fd});
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterEventHandler (Linux::IEventHandler* handler)
{
    // Drops every registration of this handler, whichever descriptors it was registered for.
    const auto removed = std::erase_if (handlers, [handler] (const Handler& h)
                                        { return h.handler.get() == handler; });
    return removed > 0 ? kResultOk : kResultFalse;
}

tresult PLUGIN_API PlugFrame::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms)
{
    if (handler == nullptr || ms == 0)
        return kInvalidArgument;
    // The first tick comes one full interval after registration, not at once.
    const std::chrono::milliseconds interval (ms);
    timers.push_back (
        Timer{IPtr<Linux::ITimerHandler> (handler, false), interval, Clock::now() + interval});
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterTimer (Linux::ITimerHandler* handler)
{
    const auto removed =
        std::erase_if (timers, [handler] (const Timer& t) { return t.handler.get() == handler; });
    return removed > 0 ? kResultOk : kResultFalse;
}

void PlugFrame::run (std::chrono::milliseconds duration)
{
    const Clock::time_point end = Clock::now() + duration;
    for (;;)
    {
        const Clock::time_point now = Clock::now();
        Clock::time_point wake = end;
        for (const Timer& t : timers)
            wake = std::min (wake, t.due);
        std::vector<pollfd> fds;
        for (const Handler& h : handlers)
            fds.push_back (pollfd{h.fd, POLLIN, 0});
        // Rounding up avoids waking just before a deadline and spinning with a zero timeout. The
        // lower bound of zero matters because a negative timeout would make poll wait without
        // limit.
        const auto waitMs = std::chrono::ceil<std::chrono::milliseconds> (
            std::max (Clock::duration::zero(), wake - now));
        ::poll (fds.data(), fds.size(), static_cast<int> (waitMs.count()));
        // Copies: a handler may unregister itself or others.
        const std::vector<Handler> ready = handlers;
        for (std::size_t i = 0; i < fds.size() && i < ready.size(); ++i)
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                ready[i].handler->onFDIsSet (ready[i].fd);
        const Clock::time_point after = Clock::now();
        // Due handlers are collected first, since onTimer may register or unregister timers and so
        // invalidate an iteration over the list.
        std::vector<IPtr<Linux::ITimerHandler>> due;
        for (Timer& t : timers)
        {
            if (t.due <= after)
            {
                due.push_back (t.handler);
                // Late ticks are not replayed one by one. With a 10 ms interval and a tick due at
                // 100, serving it at 103 sets the next to 110, but serving it at 135 sets it to
                // 135.
                t.due = std::max (t.due + t.interval, after);
            }
        }
        for (const auto& handler : due)
            handler->onTimer();
        // Tested at the end, so even a zero duration makes one pass over descriptors and timers.
        if (Clock::now() >= end)
            return;
    }
}

PlugFrame::PlugFrame (ResizeFunction onResize)
    : resize (std::move (onResize))
{
}

tresult PLUGIN_API PlugFrame::resizeView (IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr)
        return kInvalidArgument;
    // Counts refused requests as well; an empty callback also yields kResultFalse.
    ++requests;
    return resize && resize (view, *newSize) ? kResultOk : kResultFalse;
}
} // namespace qm::vst3host
