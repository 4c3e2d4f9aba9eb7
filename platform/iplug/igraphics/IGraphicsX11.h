#pragma once

// IGraphicsX11: the X11 window of an editor, embedded in a host's window.

#include "platform/iplug/igraphics/IGraphicsBackend.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace iplug::igraphics
{
class IGraphics;
class X11Presenter;

/**
 * The window side of a graphics context on X11: its own connection to the X server, a child
 * window of the host's window at the context's pixel size, the rendered image pushed into it,
 * the X events turned into the context's mouse, wheel and key calls, cursors, and links opened
 * with xdg-open. X errors of its connection never reach the host's handler. It creates no
 * thread: the owner calls ProcessEvents when ConnectionFD is readable and on its timer.
 * Install it with IGraphics::SetBackend; the context owns it. [GUI thread]
 */
class IGraphicsX11 : public IGraphicsBackend
{
public:
    /** Asks the host for a new window size in pixels. */
    using ResizeRequest = std::function<void (int widthPixels, int heightPixels)>;

    /** Opens a connection (displayName null: $DISPLAY) and creates a mapped child window of
     *  parentWindow for graphics. Throws std::runtime_error when there is no display, no
     *  24-bit TrueColor visual, or the parent is gone. */
    IGraphicsX11 (IGraphics& graphics, unsigned long parentWindow,
                  const char* displayName = nullptr);
    ~IGraphicsX11() override;
    IGraphicsX11 (const IGraphicsX11&) = delete;
    IGraphicsX11& operator= (const IGraphicsX11&) = delete;

    /** The connection's file descriptor, readable when events wait. */
    int ConnectionFD() const;
    /** The editor's own window. */
    unsigned long WindowID() const { return window; }
    /** Handles every event that waits (reading the connection), and reaps finished xdg-open
     *  processes. */
    void ProcessEvents();
    /** Called when the context resizes the window (Resized); the window itself is already
     *  resized then. */
    void SetResizeRequest (ResizeRequest request) { resizeRequest = std::move (request); }
    /** Sets the window's size in pixels (from the host). */
    void SetWindowSize (int widthPixels, int heightPixels);

    void Present (const unsigned char* pixels, int stride, int widthPixels, int heightPixels,
                  const IRECT& dirtyPixels) override;
    unsigned char* GetDrawingBuffer (int widthPixels, int heightPixels, int& stride) override;
    void Resized (int widthPixels, int heightPixels) override;
    void SetCursor (ECursor cursor) override;
    bool OpenURL (const std::string& url) override;

private:
    void handle (XEvent& event);
    void handleButton (const XEvent& event, bool press);
    void handleMotion (XEvent& event);
    void handleKey (XEvent& event, bool press);
    void reapChildren() noexcept;
    float toUnits (int pixels) const;

    IGraphics& graphics;
    Display* display = nullptr;
    unsigned long parent = 0;
    unsigned long window = 0;
    unsigned long colormap = 0;
    std::unique_ptr<X11Presenter> presenter;
    std::vector<std::pair<int, unsigned long>> cursors;
    std::vector<int> children;
    ResizeRequest resizeRequest;
    int widthPixels = 0;
    int heightPixels = 0;
    int lastX = 0;
    int lastY = 0;
    unsigned int buttons = 0;
};
} // namespace iplug::igraphics
