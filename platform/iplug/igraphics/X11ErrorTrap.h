#pragma once

// X11ErrorTrap: X protocol errors of one connection counted instead of reaching the host.

typedef struct _XDisplay Display;

namespace iplug::igraphics
{
/**
 * While one lives, X errors on its display are counted and dropped; errors of every other
 * display still go to the handler that was installed before (the host's). The outermost trap of
 * a display syncs with the server when it ends, so every error of the requests made inside it
 * arrives while it is installed, then puts the previous handler back once no display is
 * trapped. Traps nest. Xlib's handler is process-wide: construct and destroy traps on the GUI
 * thread only. [GUI thread]
 */
class X11ErrorTrap
{
public:
    explicit X11ErrorTrap (Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap (const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator= (const X11ErrorTrap&) = delete;

    /** Waits for the server to process every request so far; returns the number of errors of
     *  this display since the trap began. */
    int Sync();
    /** Errors of this display counted since the trap began (without syncing). */
    int Errors() const;
    /** Before XCloseDisplay: syncs, and stops every open trap of display from touching it. */
    static void Closing (Display* display);

private:
    Display* display;
    int errorsAtStart = 0;
};
} // namespace iplug::igraphics
