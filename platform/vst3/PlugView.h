#pragma once

// IPlugView and its companions: the editor window interfaces, including the Linux run loop.

#include "platform/vst3/FUnknown.h"

namespace Steinberg
{
/** A view's rectangle in pixels. */
struct ViewRect
{
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;

    constexpr ViewRect() noexcept = default;
    constexpr ViewRect (int32 l, int32 t, int32 r, int32 b) noexcept
        : left (l)
        , top (t)
        , right (r)
        , bottom (b)
    {
    }
    /** right - left. */
    constexpr int32 getWidth() const noexcept { return right - left; }
    /** bottom - top. */
    constexpr int32 getHeight() const noexcept { return bottom - top; }
};

/** Platform type of an X11 parent window id (IPlugView::attached). */
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

class IPlugFrame;

/** A plug-in editor view (plug-in-owned; main thread). */
class IPlugView : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    virtual tresult PLUGIN_API isPlatformTypeSupported (FIDString type) = 0;
    /** Attaches to parent (an X11 window id on Linux). */
    virtual tresult PLUGIN_API attached (void* parent, FIDString type) = 0;
    virtual tresult PLUGIN_API removed() = 0;
    virtual tresult PLUGIN_API onWheel (float distance) = 0;
    virtual tresult PLUGIN_API onKeyDown (char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API onKeyUp (char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult PLUGIN_API getSize (ViewRect* size) = 0;
    virtual tresult PLUGIN_API onSize (ViewRect* newSize) = 0;
    virtual tresult PLUGIN_API onFocus (TBool state) = 0;
    virtual tresult PLUGIN_API setFrame (IPlugFrame* frame) = 0;
    virtual tresult PLUGIN_API canResize() = 0;
    virtual tresult PLUGIN_API checkSizeConstraint (ViewRect* rect) = 0;

    SMTG_DECLARE_IID (0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
    ~IPlugView() = default;
};

/** The host's frame around a view (host-owned). */
class IPlugFrame : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Asks the host to resize view to newSize. */
    virtual tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* newSize) = 0;

    SMTG_DECLARE_IID (0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
    ~IPlugFrame() = default;
};

/** Content scale of a view (optional on the view). */
class IPlugViewContentScaleSupport : public FUnknown
{
public:
    using BaseInterface = FUnknown;
    using ScaleFactor = float;

    virtual tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) = 0;

    SMTG_DECLARE_IID (0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

protected:
    ~IPlugViewContentScaleSupport() = default;
};

namespace Linux
{
using FileDescriptor = int;
using TimerInterval = uint64;

/** Called by the run loop when a registered file descriptor is ready. */
class IEventHandler : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    virtual void PLUGIN_API onFDIsSet (FileDescriptor fd) = 0;

    SMTG_DECLARE_IID (0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
    ~IEventHandler() = default;
};

/** Called by the run loop on a registered timer. */
class ITimerHandler : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    virtual void PLUGIN_API onTimer() = 0;

    SMTG_DECLARE_IID (0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
    ~ITimerHandler() = default;
};

/** The host's main-thread run loop, queried from the IPlugFrame (host-owned). */
class IRunLoop : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    virtual tresult PLUGIN_API registerEventHandler (IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult PLUGIN_API unregisterEventHandler (IEventHandler* handler) = 0;
    /** Calls handler every milliseconds on the main thread. */
    virtual tresult PLUGIN_API registerTimer (ITimerHandler* handler,
                                              TimerInterval milliseconds) = 0;
    virtual tresult PLUGIN_API unregisterTimer (ITimerHandler* handler) = 0;

    SMTG_DECLARE_IID (0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
    ~IRunLoop() = default;
};
} // namespace Linux
} // namespace Steinberg
