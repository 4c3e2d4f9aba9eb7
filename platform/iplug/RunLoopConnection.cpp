/*
 * Ties two callbacks to a host's run loop for the object's lifetime, remembering which
 * registrations were accepted so that only those are undone.
 */
#include "platform/iplug/RunLoopConnection.h"

namespace iplug
{
using namespace Steinberg;

RunLoopConnection::RunLoopConnection (Linux::IRunLoop& loop, int fd,
                                      std::function<void()> onReadable, uint64 intervalMs,
                                      std::function<void()> onTimer)
    : runLoop (&loop, false)
    , events (new detail::RunLoopEvents (std::move (onReadable)), true)
    , timer (new detail::RunLoopTimer (std::move (onTimer)), true)
{
    eventsRegistered = runLoop->registerEventHandler (events.get(), fd) == kResultOk;
    timerRegistered = runLoop->registerTimer (timer.get(), intervalMs) == kResultOk;
}

RunLoopConnection::~RunLoopConnection()
{
    // Both handlers are emptied before unregistering, so a callback fired from within the
    // unregister calls already does nothing.
    events->disconnect();
    timer->disconnect();
    if (eventsRegistered)
    {
        runLoop->unregisterEventHandler (events.get());
    }
    if (timerRegistered)
    {
        runLoop->unregisterTimer (timer.get());
    }
}
} // namespace iplug
