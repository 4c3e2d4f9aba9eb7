/*
 * Opens, drives and closes the plug-in's X11 editor at the host's request. The host must supply
 * its frame before attaching, because the run loop that feeds the editor is queried from it. A
 * non-null graphics pointer marks the editor as open: attaching is refused while it is set, and
 * timer ticks do nothing without it. Removal, destruction and a failed opening all end in the same
 * close routine. The last size exchanged with the host is remembered so that a differing editor
 * size can be requested after opening.
 */
#include "platform/iplug/IPlugVST3View.h"

#include "platform/iplug/IPlugVST3.h"
#include "platform/iplug/RunLoopConnection.h"
#include "platform/iplug/igraphics/IGraphics.h"
#include "platform/iplug/igraphics/IGraphicsX11.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>

namespace iplug
{
using namespace Steinberg;

IPlugView* IPlugVST3::CreateEditorView()
{
    return HasEditorFactory() ? new IPlugVST3View (*this) : nullptr;
}

IPlugVST3View::IPlugVST3View (IPlugVST3& p)
    : plug (p)
{
    // Keeps the plug-in alive as long as the view exists. The destructor gives this reference back
    // last, because close still calls into the plug-in.
    plug.addRef();
}

IPlugVST3View::~IPlugVST3View()
{
    close();
    frame = {};
    plug.release();
}

tresult PLUGIN_API IPlugVST3View::isPlatformTypeSupported (FIDString type)
{
    return type != nullptr && std::strcmp (type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultTrue
                                                                                     : kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::attached (void* parent, FIDString type)
{
    // Besides a second attach of this view, this refuses an editor that is already open elsewhere
    // on the same plug-in.
    if (parent == nullptr || isPlatformTypeSupported (type) != kResultTrue || graphics != nullptr ||
        plug.GetUI() != nullptr)
    {
        return kResultFalse;
    }
    auto runLoop = queryInterfaceOf<Linux::IRunLoop> (frame.get());
    if (! runLoop)
    {
        // Without the host's run loop nothing would ever read the window's events.
        std::fprintf (stderr, "%s: the host's IPlugFrame has no Linux IRunLoop\n", __func__);
        return kResultFalse;
    }
    try
    {
        graphics = plug.OpenEditor();
        if (graphics == nullptr)
        {
            return kResultFalse;
        }
        // For this platform type the parent pointer is not an address but carries the X11 window
        // ID itself.
        auto backend = std::make_unique<igraphics::IGraphicsX11> (
            *graphics, reinterpret_cast<unsigned long> (parent));
        // Ownership of the backend moves to graphics on the next line, so window is a borrowed
        // pointer, valid only while the editor is open.
        window = backend.get();
        graphics->SetBackend (std::move (backend));
        window->SetResizeRequest ([this] (int w, int h) { askHostForSize (w, h); });
        connection = std::make_unique<RunLoopConnection> (
            *runLoop.get(), window->ConnectionFD(), [this] { readEvents(); }, kTimerIntervalMs,
            [this] { tick(); });
        if (! connection->Connected())
        {
            // Thrown so that a refused registration takes the same cleanup path as any other
            // failed opening.
            throw std::runtime_error ("the host's run loop refused the editor's timer or events");
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "%s: the editor could not open: %s\n", __func__, e.what());
        close();
        return kResultFalse;
    }
    catch (...)
    {
        close();
        return kResultFalse;
    }
    // The opened editor may be at another scale than the size the host asked for.
    if (graphics->WidthPixels() != hostWidth || graphics->HeightPixels() != hostHeight)
    {
        askHostForSize (graphics->WidthPixels(), graphics->HeightPixels());
    }
    // Runs the first frame at once instead of leaving the window undrawn until the timer first
    // fires.
    tick();
    return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::removed()
{
    if (graphics == nullptr)
    {
        return kResultFalse;
    }
    close();
    return kResultOk;
}

// Can be called repeatedly and on a half-opened editor: each step copes with a pointer that is
// already null.
void IPlugVST3View::close() noexcept
{
    // The host stops calling before the window and its connection go.
    connection.reset();
    // Both pointers are cleared before CloseEditor destroys what they refer to, so a call arriving
    // back in the view during closing finds it closed.
    window = nullptr;
    if (graphics != nullptr)
    {
        graphics = nullptr;
        try
        {
            plug.CloseEditor();
        }
        catch (...)
        {
            std::fprintf (stderr, "%s: an exception while closing the editor\n", __func__);
        }
    }
}

void IPlugVST3View::readEvents() noexcept
{
    try
    {
        if (window != nullptr)
        {
            window->ProcessEvents();
        }
    }
    catch (...)
    {
        // Nothing may cross into the host; the next events are handled as usual.
    }
}

void IPlugVST3View::tick() noexcept
{
    if (graphics == nullptr)
    {
        return;
    }
    try
    {
        // Input first: events already read into the connection's queue raise no fd event.
        window->ProcessEvents();
        IEditorDelegate::UIBusyScope busy (plug);
        // Posted tasks and host parameter changes are handled before PollFrame, so their effects
        // can appear in the same frame.
        plug.RunUITasks();
        plug.FlushParamChangesToUI();
        graphics->PollFrame();
    }
    catch (const std::exception& e)
    {
        // Reported once per view: with a tick every 16 ms, a lasting failure would otherwise print
        // about 60 lines a second.
        if (! reportedFailure)
        {
            std::fprintf (stderr, "%s: editor frame failed: %s\n", __func__, e.what());
            reportedFailure = true;
        }
    }
    catch (...)
    {
    }
}

void IPlugVST3View::askHostForSize (int w, int h)
{
    if (graphics != nullptr)
    {
        // Stores the current size and scale in the plug-in, from which currentSize works out the
        // pixels once the editor is closed.
        plug.SetEditorSize (graphics->Width(), graphics->Height(), graphics->GetDrawScale());
    }
    if (! frame)
    {
        return;
    }
    ViewRect rect (0, 0, w, h);
    // Recorded before resizeView because the host may call onSize from within it.
    hostWidth = w;
    hostHeight = h;
    frame->resizeView (this, &rect);
}

void IPlugVST3View::currentSize (int& w, int& h) const
{
    if (graphics != nullptr)
    {
        w = graphics->WidthPixels();
        h = graphics->HeightPixels();
        return;
    }
    // As the context computes it: whole pixels, rounded up.
    const float scale = plug.GetEditorScale();
    // Rounding up keeps the last partial pixel: a width of 801 at scale 1.25 gives 1001.25, hence
    // 1002.
    w = static_cast<int> (std::ceil (static_cast<float> (plug.GetEditorWidth()) * scale));
    h = static_cast<int> (std::ceil (static_cast<float> (plug.GetEditorHeight()) * scale));
}

tresult PLUGIN_API IPlugVST3View::getSize (ViewRect* size)
{
    if (size == nullptr)
    {
        return kInvalidArgument;
    }
    int w = 0;
    int h = 0;
    currentSize (w, h);
    if (w <= 0 || h <= 0)
    {
        return kResultFalse;
    }
    *size = ViewRect (0, 0, w, h);
    hostWidth = w;
    hostHeight = h;
    return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::onSize (ViewRect* newSize)
{
    if (newSize == nullptr)
    {
        return kInvalidArgument;
    }
    // Remembered even when no window exists yet, so attached can compare the opened editor with
    // the size the host chose.
    hostWidth = newSize->getWidth();
    hostHeight = newSize->getHeight();
    if (window != nullptr)
    {
        try
        {
            window->SetWindowSize (hostWidth, hostHeight);
        }
        catch (...)
        {
            return kInternalError;
        }
    }
    return kResultOk;
}

tresult PLUGIN_API IPlugVST3View::canResize()
{
    // The size follows the editor's own scale; the host does not drag it.
    return kResultFalse;
}

tresult PLUGIN_API IPlugVST3View::checkSizeConstraint (ViewRect* rect)
{
    if (rect == nullptr)
    {
        return kInvalidArgument;
    }
    int w = 0;
    int h = 0;
    currentSize (w, h);
    // Keeps the proposed top-left corner and replaces the extent: with left 10 and an editor width
    // of 600, right becomes 610.
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
    return kResultTrue;
}

tresult PLUGIN_API IPlugVST3View::setFrame (IPlugFrame* f)
{
    frame = IPtr<IPlugFrame> (f, false);
    return kResultOk;
}

// Keys, wheel and focus come through the editor's own X window.
tresult PLUGIN_API IPlugVST3View::onWheel (float) { return kResultFalse; }
tresult PLUGIN_API IPlugVST3View::onKeyDown (char16, int16, int16) { return kResultFalse; }
tresult PLUGIN_API IPlugVST3View::onKeyUp (char16, int16, int16) { return kResultFalse; }
tresult PLUGIN_API IPlugVST3View::onFocus (TBool) { return kResultOk; }
} // namespace iplug
