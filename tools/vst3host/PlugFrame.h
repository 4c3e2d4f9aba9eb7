#pragma once

// PlugFrame: what a Linux host offers a plug-in's editor view.

#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/PlugView.h"

#include <chrono>
#include <functional>
#include <vector>

namespace qm::vst3host
{
/**
 * The host's frame around an editor view: Steinberg::IPlugFrame (resize requests go to a
 * callback) and, on the same object as Linux hosts do, Steinberg::Linux::IRunLoop with
 * file-descriptor handlers and timers, called from run() on the thread that calls it (the
 * host's GUI thread). Holds a reference to every registered handler until it is unregistered.
 * [GUI thread]
 */
class PlugFrame final
    : public Steinberg::FUnknownImpl<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop>
{
public:
    /** Decides a resize request: true when the host resized the view's window. */
    using ResizeFunction = std::function<bool (Steinberg::IPlugView*, Steinberg::ViewRect&)>;

    explicit PlugFrame (ResizeFunction onResize);

    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view,
                                              Steinberg::ViewRect* newSize) override;

    Steinberg::tresult PLUGIN_API registerEventHandler (
        Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval ms) override;
    Steinberg::tresult PLUGIN_API
    unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

    /** Waits on the registered descriptors and timers for `duration`, calling each handler
     *  whose descriptor is readable and each timer that is due. */
    void run (std::chrono::milliseconds duration);
    /** Registered event handlers and timers now. */
    int eventHandlerCount() const noexcept { return static_cast<int> (handlers.size()); }
    int timerCount() const noexcept { return static_cast<int> (timers.size()); }
    /** resizeView calls so far. */
    int resizeRequests() const noexcept { return requests; }

private:
    using Clock = std::chrono::steady_clock;
    struct Handler
    {
        Steinberg::IPtr<Steinberg::Linux::IEventHandler> handler;
        int fd = -1;
    };
    struct Timer
    {
        Steinberg::IPtr<Steinberg::Linux::ITimerHandler> handler;
        std::chrono::milliseconds interval{};
        Clock::time_point due;
    };

    ResizeFunction resize;
    std::vector<Handler> handlers;
    std::vector<Timer> timers;
    int requests = 0;
};
} // namespace qm::vst3host
