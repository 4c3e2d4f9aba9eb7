/*
 * Embeds one plug-in editor in an X11 window and lets the caller drive and inspect it. The
 * constructor does the whole opening sequence, so a constructed object has a mapped window and an
 * attached view. A size request from the view travels through PlugFrame into onResize, which
 * changes the window and then answers the view. The view's timers and descriptors are served while
 * pump runs, so a caller must keep calling it for the editor to stay alive.
 */
#include "tools/vst3host/EditorWindow.h"

#include "tools/vst3host/Module.h"
#include "tools/vst3host/Plugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qm::vst3host
{
using namespace Steinberg;

EditorWindow::EditorWindow (Plugin& plugin, const std::string& displayName)
{
    IPtr<IPlugView> created (plugin.controller()->createView ("editor"), true);
    if (! created)
        throw HostError ("the plug-in has no editor view");
    if (created->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        throw HostError ("the editor view does not support X11EmbedWindowID");
    // Both view checks come before this point, so they can throw without an X connection to close.
    xDisplay = XOpenDisplay (displayName.empty() ? nullptr : displayName.c_str());
    if (xDisplay == nullptr)
        throw HostError ("cannot open the X display");
    plugView = created;
    plugFrame = IPtr<PlugFrame> (
        new PlugFrame ([this] (IPlugView* v, ViewRect& r) { return onResize (v, r); }), true);
    plugView->setFrame (plugFrame.get());
    ViewRect rect;
    // X rejects a window of zero width or height, so a view that reports no usable size starts at
    // 100 by 100.
    if (plugView->getSize (&rect) != kResultOk || rect.getWidth() <= 0 || rect.getHeight() <= 0)
        rect = ViewRect (0, 0, 100, 100);
    viewSize = rect;
    window = XCreateSimpleWindow (xDisplay, DefaultRootWindow (xDisplay), 0, 0,
                                  static_cast<unsigned> (rect.getWidth()),
                                  static_cast<unsigned> (rect.getHeight()), 0, 0, 0);
    XStoreName (xDisplay, window, "qm vst3host editor");
    // Must precede XMapWindow: without this mask the server sends no MapNotify and the loop below
    // would wait forever.
    XSelectInput (xDisplay, window, StructureNotifyMask);
    XMapWindow (xDisplay, window);
    // Wait until mapped: the editor's window is only viewable inside a mapped parent.
    for (XEvent event;;)
    {
        XNextEvent (xDisplay, &event);
        if (event.type == MapNotify)
            break;
    }
    // The window id itself is passed in the pointer argument, not the address of a variable
    // holding it.
    if (plugView->attached (reinterpret_cast<void*> (window), kPlatformTypeX11EmbedWindowID) !=
        kResultOk)
    {
        // A constructor that throws does not run its destructor, so everything acquired so far is
        // released here, the view before its parent window.
        plugView->setFrame (nullptr);
        plugView = {};
        XDestroyWindow (xDisplay, window);
        XCloseDisplay (xDisplay);
        throw HostError ("the editor view refused to attach");
    }
    attached = true;
}

EditorWindow::~EditorWindow()
{
    // False after detach, which keeps removed() from being called twice. The view has to leave
    // before its parent window is destroyed.
    if (attached)
        plugView->removed();
    plugView->setFrame (nullptr);
    plugView = {};
    XDestroyWindow (xDisplay, window);
    XCloseDisplay (xDisplay);
}

void EditorWindow::detach()
{
    if (attached)
        plugView->removed();
    attached = false;
}

bool EditorWindow::onResize (IPlugView* v, ViewRect& rect)
{
    // A refused request leaves viewSize and the window as they were, and PlugFrame reports
    // kResultFalse to the view.
    if (v != plugView.get() || rect.getWidth() <= 0 || rect.getHeight() <= 0)
        return false;
    viewSize = rect;
    XResizeWindow (xDisplay, window, static_cast<unsigned> (rect.getWidth()),
                   static_cast<unsigned> (rect.getHeight()));
    // Waits until the server has processed the resize, so the parent already has its new size when
    // onSize runs.
    XSync (xDisplay, False);
    v->onSize (&rect);
    return true;
}

void EditorWindow::pump (std::chrono::milliseconds duration)
{
    plugFrame->run (duration);
    // The host's own events (only structure notifications) are not needed.
    while (XPending (xDisplay) > 0)
    {
        XEvent event;
        XNextEvent (xDisplay, &event);
    }
}

unsigned long EditorWindow::editorWindow() const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree (xDisplay, window, &root, &parent, &children, &count) == 0)
        return 0;
    // XQueryTree lists children from the bottom of the stacking order up, so this is the lowest
    // one.
    const unsigned long first = count > 0 ? children[0] : 0;
    if (children != nullptr)
        XFree (children);
    return first;
}

int EditorWindow::childWindowCount() const
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A failed query gives -1, which keeps it apart from a window with 0 children.
    if (XQueryTree (xDisplay, window, &root, &parent, &children, &count) == 0)
        return -1;
    if (children != nullptr)
        XFree (children);
    return static_cast<int> (count);
}

Capture EditorWindow::capture() const
{
    Capture result;
    const unsigned long editor = editorWindow();
    XWindowAttributes attributes{};
    // On failure the result keeps width 0, height 0 and no pixels, so callers can test the width
    // before using at().
    if (editor == 0 || XGetWindowAttributes (xDisplay, editor, &attributes) == 0)
        return result;
    XImage* image = XGetImage (xDisplay, editor, 0, 0, static_cast<unsigned> (attributes.width),
                               static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return result;
    result.width = attributes.width;
    result.height = attributes.height;
    // XGetPixel hides the image's byte order and row padding. The mask keeps the low 24 bits, so
    // 0xFF102030 is stored as 0x102030.
    result.pixels.reserve (static_cast<std::size_t> (result.width * result.height));
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x)
            result.pixels.push_back (static_cast<std::uint32_t> (XGetPixel (image, x, y)) &
                                     0xFFFFFFu);
    XDestroyImage (image);
    return result;
}
} // namespace qm::vst3host
