/*
 * Runs a child window over its own X connection, carrying input to the graphics context and pixels
 * back to the screen. ProcessEvents drains the queue into handle, whose helpers convert pixels to
 * units and call the context; the context answers through Present, Resized, SetCursor and OpenURL.
 * The last pointer position and the held buttons persist between events, so motion deltas, drags
 * and key positions rely on events being handled in order. Started link processes are remembered
 * and collected on later ProcessEvents calls or at destruction.
 */
#include "platform/iplug/igraphics/IGraphicsX11.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "platform/iplug/igraphics/X11ErrorTrap.h"
#include "platform/iplug/igraphics/X11Keys.h"
#include "platform/iplug/igraphics/X11Presenter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

extern char** environ;

namespace iplug::igraphics
{
namespace
{
// The server sends input only of the kinds selected here, so a new input case in handle also needs
// its bit in this mask.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask | StructureNotifyMask;

constexpr unsigned kLeft = 1u;
constexpr unsigned kRight = 2u;

unsigned int cursorShape (ECursor cursor)
{
    switch (cursor)
    {
        case ECursor::ARROW:
            return XC_left_ptr;
        case ECursor::IBEAM:
            return XC_xterm;
        case ECursor::WAIT:
        case ECursor::APPSTARTING:
            return XC_watch;
        case ECursor::CROSS:
            return XC_crosshair;
        case ECursor::UPARROW:
            return XC_sb_up_arrow;
        case ECursor::SIZENWSE:
            return XC_bottom_right_corner;
        case ECursor::SIZENESW:
            return XC_bottom_left_corner;
        case ECursor::SIZEWE:
            return XC_sb_h_double_arrow;
        case ECursor::SIZENS:
            return XC_sb_v_double_arrow;
        case ECursor::SIZEALL:
            return XC_fleur;
        case ECursor::INO:
            return XC_X_cursor;
        case ECursor::HAND:
            return XC_hand2;
        case ECursor::HELP:
            return XC_question_arrow;
    }
    return XC_left_ptr;
}

// Buttons come from the caller's own bits, not from state, because X fills state in a button event
// with the buttons as they were just before it.
IMouseMod modifiers (unsigned int state, unsigned buttons)
{
    return IMouseMod ((buttons & kLeft) != 0, (buttons & kRight) != 0, (state & ShiftMask) != 0,
                      (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}
} // namespace

IGraphicsX11::IGraphicsX11 (IGraphics& g, unsigned long parentWindow, const char* displayName)
    : graphics (g)
    , parent (parentWindow)
    , widthPixels (g.WidthPixels())
    , heightPixels (g.HeightPixels())
{
    display = XOpenDisplay (displayName);
    if (display == nullptr)
    {
        throw std::runtime_error ("cannot open the X display");
    }
    // A constructor that throws gets no destructor call, so the connection is closed here. Closing
    // it also makes the server drop the colormap and window created so far.
    const auto fail = [this] (const char* what)
    {
        X11ErrorTrap::Closing (display);
        XCloseDisplay (display);
        display = nullptr;
        throw std::runtime_error (what);
    };
    XVisualInfo info{};
    if (XMatchVisualInfo (display, DefaultScreen (display), 24, TrueColor, &info) == 0)
    {
        fail ("the X display has no 24-bit TrueColor visual");
    }
    {
        X11ErrorTrap trap (display);
        XWindowAttributes parentAttributes{};
        if (XGetWindowAttributes (display, parent, &parentAttributes) == 0 || trap.Sync() != 0)
        {
            fail ("the host's window is gone");
        }
        colormap = XCreateColormap (display, parent, info.visual, AllocNone);
        XSetWindowAttributes attributes{};
        // The parent may have another visual or depth. Then the inherited colormap and border
        // would make the server refuse the window with BadMatch, so both are set explicitly.
        attributes.colormap = colormap;
        attributes.border_pixel = 0;
        // With no background the server leaves newly exposed areas unpainted instead of flashing a
        // colour before the next image arrives.
        attributes.background_pixmap = None;
        attributes.event_mask = kEventMask;
        // Keeps the old contents at the top left during a resize; the default gravity would
        // discard them.
        attributes.bit_gravity = NorthWestGravity;
        window = XCreateWindow (
            display, parent, 0, 0, static_cast<unsigned> (widthPixels),
            static_cast<unsigned> (heightPixels), 0, 24, InputOutput, info.visual,
            CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask | CWBitGravity, &attributes);
        XMapWindow (display, window);
        // XCreateWindow returns an ID at once, even for a request the server will refuse. Only a
        // round trip brings the error back.
        if (trap.Sync() != 0)
        {
            fail ("the editor window could not be created in the host's window");
        }
    }
    presenter = std::make_unique<X11Presenter> (display, window, info.visual, 24);
}

IGraphicsX11::~IGraphicsX11()
{
    if (display == nullptr)
    {
        return;
    }
    X11ErrorTrap trap (display);
    reapChildren();
    // The presenter was built on this connection and window, so it has to go before either of
    // them.
    presenter.reset();
    for (const auto& [shape, cursor] : cursors)
    {
        XFreeCursor (display, cursor);
    }
    XDestroyWindow (display, window);
    XFreeColormap (display, colormap);
    X11ErrorTrap::Closing (display);
    XCloseDisplay (display);
}

int IGraphicsX11::ConnectionFD() const { return ConnectionNumber (display); }

// At a draw scale of 2, pixel 300 is unit 150. It serves distances as well as positions, since
// there is no offset.
float IGraphicsX11::toUnits (int pixels) const
{
    return static_cast<float> (pixels) / graphics.GetDrawScale();
}

void IGraphicsX11::ProcessEvents()
{
    X11ErrorTrap trap (display);
    // XPending flushes pending requests and reads the connection. Looping until it returns 0
    // matters because events already in Xlib's queue no longer make the descriptor readable.
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);
        handle (event);
    }
    reapChildren();
}

void IGraphicsX11::handle (XEvent& event)
{
    switch (event.type)
    {
        case ButtonPress:
            handleButton (event, true);
            break;
        case ButtonRelease:
            handleButton (event, false);
            break;
        case MotionNotify:
            handleMotion (event);
            break;
        case LeaveNotify:
            // Crossings caused by a grab starting or ending have another mode and are skipped.
            // While a button is held the drag goes on outside the window, so leaving is not
            // reported then.
            if (event.xcrossing.mode == NotifyNormal && buttons == 0)
            {
                graphics.OnMouseOut();
            }
            break;
        case KeyPress:
            handleKey (event, true);
            break;
        case KeyRelease:
            handleKey (event, false);
            break;
        case Expose:
        {
            const XExposeEvent& e = event.xexpose;
            // The extra unit on each side covers the fractions that the conversion yields at
            // scales such as 1.5.
            graphics.SetAreaDirty (IRECT (toUnits (e.x), toUnits (e.y), toUnits (e.x + e.width),
                                          toUnits (e.y + e.height))
                                       .GetPadded (1.f));
            break;
        }
        default:
            break;
    }
}

void IGraphicsX11::handleButton (const XEvent& event, bool press)
{
    const XButtonEvent& e = event.xbutton;
    lastX = e.x;
    lastY = e.y;
    const float x = toUnits (e.x);
    const float y = toUnits (e.y);
    if (e.button == Button4 || e.button == Button5)
    {
        // X reports a wheel notch as a press and a release of button 4 or 5; counting just the
        // press gives one step per notch.
        if (press)
        {
            graphics.OnMouseWheel (x, y, modifiers (e.state, buttons),
                                   e.button == Button4 ? 1.f : -1.f);
        }
        return;
    }
    const unsigned bit = e.button == Button1 ? kLeft : e.button == Button3 ? kRight : 0u;
    if (bit == 0)
    {
        return;
    }
    if (press)
    {
        // Keys go to the window that was clicked, so text fields and key controls get them.
        XSetInputFocus (display, window, RevertToParent, e.time);
        buttons |= bit;
        // Passes only the button that changed: a right press while the left is held reports right
        // alone, although buttons now has both bits.
        graphics.OnMouseDown (x, y, modifiers (e.state, bit));
    }
    else if ((buttons & bit) != 0)
    {
        // Reached only if the press was seen here, so a release on its own causes no OnMouseUp.
        buttons &= ~bit;
        graphics.OnMouseUp (x, y, modifiers (e.state, bit));
    }
}

void IGraphicsX11::handleMotion (XEvent& event)
{
    // Only the newest of a run of motion events matters.
    while (XEventsQueued (display, QueuedAlready) > 0)
    {
        XEvent next;
        XPeekEvent (display, &next);
        // Peeking first leaves any other event in the queue, so a click between two motions keeps
        // its place.
        if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window)
        {
            break;
        }
        XNextEvent (display, &event);
    }
    const XMotionEvent& e = event.xmotion;
    // lastX was not touched while events were skipped, so the delta spans the whole run: from 100
    // through 104 and 110 to 117 gives 17 pixels, or 8.5 units at scale 2.
    const float dX = toUnits (e.x - lastX);
    const float dY = toUnits (e.y - lastY);
    lastX = e.x;
    lastY = e.y;
    if ((buttons & (kLeft | kRight)) != 0)
    {
        graphics.OnMouseDrag (toUnits (e.x), toUnits (e.y), dX, dY, modifiers (e.state, buttons));
    }
    else
    {
        graphics.OnMouseOver (toUnits (e.x), toUnits (e.y), modifiers (e.state, 0));
    }
}

void IGraphicsX11::handleKey (XEvent& event, bool press)
{
    KeySym keysym = NoSymbol;
    char text[16];
    // Called for the keysym; the text it writes is not used. Key events are reported at the last
    // pointer position from a button or motion event.
    XLookupString (&event.xkey, text, sizeof (text), &keysym, nullptr);
    const IKeyPress key = KeyPressFromX11 (keysym, event.xkey.state);
    const float x = toUnits (lastX);
    const float y = toUnits (lastY);
    const bool used = press ? graphics.OnKeyDown (x, y, key) : graphics.OnKeyUp (x, y, key);
    if (! used)
    {
        // The host's shortcuts keep working while the editor has the focus.
        event.xkey.window = parent;
        // With propagation on, the event climbs to the nearest ancestor that selected key events
        // if the parent itself did not.
        XSendEvent (display, parent, True, press ? KeyPressMask : KeyReleaseMask, &event);
    }
}

void IGraphicsX11::SetWindowSize (int w, int h)
{
    // X refuses a window with a zero side. The equal-size test also ends the round trip when the
    // host answers a resize request by setting the size the window already has.
    if (w <= 0 || h <= 0 || (w == widthPixels && h == heightPixels))
    {
        return;
    }
    X11ErrorTrap trap (display);
    widthPixels = w;
    heightPixels = h;
    XResizeWindow (display, window, static_cast<unsigned> (w), static_cast<unsigned> (h));
}

void IGraphicsX11::Present (const unsigned char* pixels, int stride, int w, int h,
                            const IRECT& dirty)
{
    // Rounds outwards so that partly touched pixels are included: 10.2 to 20.1 becomes 10 to 21, a
    // width of 11.
    const int x0 = static_cast<int> (std::floor (dirty.L));
    const int y0 = static_cast<int> (std::floor (dirty.T));
    const int x1 = static_cast<int> (std::ceil (dirty.R));
    const int y1 = static_cast<int> (std::ceil (dirty.B));
    presenter->Push (pixels, stride, w, h, x0, y0, x1 - x0, y1 - y0);
}

unsigned char* IGraphicsX11::GetDrawingBuffer (int w, int h, int& stride)
{
    return presenter->Buffer (w, h, stride);
}

void IGraphicsX11::Resized (int w, int h)
{
    SetWindowSize (w, h);
    if (resizeRequest)
    {
        resizeRequest (w, h);
    }
}

void IGraphicsX11::SetCursor (ECursor cursor)
{
    X11ErrorTrap trap (display);
    // The cache is keyed by glyph, not by ECursor, so WAIT and APPSTARTING share one cursor.
    // Entries live until the destructor frees them.
    const auto shape = static_cast<int> (cursorShape (cursor));
    auto it = std::find_if (cursors.begin(), cursors.end(),
                            [shape] (const auto& entry) { return entry.first == shape; });
    if (it == cursors.end())
    {
        cursors.emplace_back (shape, XCreateFontCursor (display, static_cast<unsigned> (shape)));
        it = cursors.end() - 1;
    }
    XDefineCursor (display, window, it->second);
    // Sent at once; otherwise the change could sit in Xlib's output buffer until the next call
    // that flushes it.
    XFlush (display);
}

bool IGraphicsX11::OpenURL (const std::string& url)
{
    // Handed over as one argument, no shell; a leading '-' would read as an option.
    if (url.empty() || url.front() == '-')
    {
        return false;
    }
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // Success means that the process was started, not that the link opened; its exit status is not
    // examined.
    if (posix_spawnp (&pid, program, nullptr, nullptr, argv, environ) != 0)
    {
        return false;
    }
    children.push_back (pid);
    return true;
}

// With WNOHANG, waitpid returns 0 for a child still running, which stays in the list; its pid or
// -1 removes the entry. It never blocks.
void IGraphicsX11::reapChildren() noexcept
{
    // The host may reap them first (then waitpid fails): either way they are done.
    std::erase_if (children, [] (int pid) { return waitpid (pid, nullptr, WNOHANG) != 0; });
}
} // namespace iplug::igraphics
