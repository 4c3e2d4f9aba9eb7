#pragma once

// RunLoopConnection: a timer and a file-descriptor handler on a Linux host's run loop.

#include "platform/vst3/FUnknownImpl.h"
#include "platform/vst3/PlugView.h"

#include <functional>

namespace iplug
{
namespace detail
{
/** ITimerHandler calling a function until disconnected. */
class RunLoopTimer final : public Steinberg::FUnknownImpl<Steinberg::Linux::ITimerHandler>
{
public:
    explicit RunLoopTimer (std::function<void()> f)
        : callback (std::move (f))
    {
    }
    void PLUGIN_API onTimer() override
    {
        if (callback)
        {
            callback();
        }
    }
    void disconnect() { callback = nullptr; }

private:
    std::function<void()> callback;
};

/** IEventHandler calling a function until disconnected. */
class RunLoopEvents final : public Steinberg::FUnknownImpl<Steinberg::Linux::IEventHandler>
{
public:
    explicit RunLoopEvents (std::function<void()> f)
        : callback (std::move (f))
    {
    }
    void PLUGIN_API onFDIsSet (Steinberg::Linux::FileDescriptor) override
    {
        if (callback)
        {
            callback();
        }
    }
    void disconnect() { callback = nullptr; }

private:
    std::function<void()> callback;
};
} // namespace detail

/**
 * Registers, while it lives, a file descriptor handler and a timer with the host's run loop
 * (both called on the host's GUI thread) and unregisters them when it goes; a handler the host
 * still holds afterwards calls nothing. [GUI thread]
 */
class RunLoopConnection
{
public:
    /** onReadable runs when fd is readable, onTimer every intervalMs milliseconds. */
    RunLoopConnection (Steinberg::Linux::IRunLoop& runLoop, int fd,
                       std::function<void()> onReadable, Steinberg::uint64 intervalMs,
                       std::function<void()> onTimer);
    ~RunLoopConnection();
    RunLoopConnection (const RunLoopConnection&) = delete;
    RunLoopConnection& operator= (const RunLoopConnection&) = delete;

    /** True when the host took both registrations. */
    bool Connected() const noexcept { return eventsRegistered && timerRegistered; }

private:
    Steinberg::IPtr<Steinberg::Linux::IRunLoop> runLoop;
    Steinberg::IPtr<detail::RunLoopEvents> events;
    Steinberg::IPtr<detail::RunLoopTimer> timer;
    bool eventsRegistered = false;
    bool timerRegistered = false;
};
} // namespace iplug
