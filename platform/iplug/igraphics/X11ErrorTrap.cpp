/*
 * Counts the X protocol errors of trapped connections through one process-wide handler and passes
 * the errors of other connections to the handler found at installation. A table guarded by one
 * mutex holds an entry for each trapped display, with its nesting depth and running error count.
 * Adding the first entry installs the handler, and removing the last one puts the old handler
 * back. A trap reports the running count less the value it had when that trap began.
 */
#include "platform/iplug/igraphics/X11ErrorTrap.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace iplug::igraphics
{
namespace
{
struct Trapped
{
    Display* display = nullptr;
    int depth = 0;
    int errors = 0;
    bool closed = false;
};

struct TrapState
{
    std::mutex mutex;
    std::vector<Trapped> displays;
    XErrorHandler previous = nullptr;
};

TrapState& state()
{
    static TrapState s;
    return s;
}

Trapped* find (TrapState& s, Display* d)
{
    const auto it = std::find_if (s.displays.begin(), s.displays.end(),
                                  [d] (const Trapped& t) { return t.display == d; });
    return it != s.displays.end() ? &*it : nullptr;
}

int onError (Display* d, XErrorEvent* event)
{
    XErrorHandler forward = nullptr;
    {
        TrapState& s = state();
        std::lock_guard<std::mutex> lock (s.mutex);
        if (Trapped* t = find (s, d))
        {
            ++t->errors;
            return 0;
        }
        // Copied so that the other handler runs after the lock is released: the mutex is not
        // recursive, so a handler that used a trap itself would deadlock.
        forward = s.previous;
    }
    // Another connection's error (the host's): what would have happened without us.
    return forward != nullptr ? forward (d, event) : 0;
}
} // namespace

X11ErrorTrap::X11ErrorTrap (Display* d)
    : display (d)
{
    TrapState& s = state();
    std::lock_guard<std::mutex> lock (s.mutex);
    if (s.displays.empty())
    {
        s.previous = XSetErrorHandler (&onError);
    }
    Trapped* t = find (s, d);
    if (t == nullptr)
    {
        s.displays.push_back (Trapped{d, 0, 0, false});
        t = &s.displays.back();
    }
    ++t->depth;
    // With 2 errors counted before an inner trap starts and 1 after, the inner trap reports 1,
    // while the outer one, begun at 0, reports 3.
    errorsAtStart = t->errors;
}

X11ErrorTrap::~X11ErrorTrap()
{
    TrapState& s = state();
    bool syncFirst = false;
    {
        std::lock_guard<std::mutex> lock (s.mutex);
        Trapped* t = find (s, display);
        syncFirst = t != nullptr && t->depth == 1 && ! t->closed;
    }
    // Outside the lock: the handler takes it while XSync reads the errors.
    if (syncFirst)
    {
        XSync (display, False);
    }
    std::lock_guard<std::mutex> lock (s.mutex);
    if (Trapped* t = find (s, display); t != nullptr && --t->depth == 0)
    {
        s.displays.erase (s.displays.begin() + (t - s.displays.data()));
    }
    if (s.displays.empty())
    {
        XSetErrorHandler (s.previous);
        s.previous = nullptr;
    }
}

int X11ErrorTrap::Sync()
{
    {
        TrapState& s = state();
        std::lock_guard<std::mutex> lock (s.mutex);
        const Trapped* t = find (s, display);
        if (t == nullptr || t->closed)
        {
            return t != nullptr ? t->errors - errorsAtStart : 0;
        }
    }
    XSync (display, False);
    return Errors();
}

int X11ErrorTrap::Errors() const
{
    TrapState& s = state();
    std::lock_guard<std::mutex> lock (s.mutex);
    const Trapped* t = find (s, display);
    return t != nullptr ? t->errors - errorsAtStart : 0;
}

void X11ErrorTrap::Closing (Display* d)
{
    // Declared before the lock, so it is destroyed after the lock is released; its destructor
    // takes the same mutex. By then closed is set, which makes that destructor skip XSync.
    X11ErrorTrap last (d);
    last.Sync();
    TrapState& s = state();
    std::lock_guard<std::mutex> lock (s.mutex);
    if (Trapped* t = find (s, d))
    {
        t->closed = true;
    }
}
} // namespace iplug::igraphics
