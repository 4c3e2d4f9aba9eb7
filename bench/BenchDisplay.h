#pragma once

// The X display the window benchmarks draw on: $DISPLAY, or a private Xvfb server started for
// the run when there is none. Null when neither can be had.

#include "tests/view/XvfbServer.h"

#include <cstdlib>
#include <memory>

// Last: Xlib's macros clash with names of the headers above.
#include <X11/Xlib.h>

namespace bench
{
inline Display* display()
{
    struct Screen
    {
        std::unique_ptr<viewtest::XvfbServer> server;
        Display* display = nullptr;

        Screen()
        {
            if (std::getenv ("DISPLAY") == nullptr)
            {
                server = std::make_unique<viewtest::XvfbServer>();
                if (! server->display().empty())
                    ::setenv ("DISPLAY", server->display().c_str(), 1);
            }
            display = XOpenDisplay (nullptr);
        }
        ~Screen()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }
    };
    static Screen s;
    return s.display;
}
} // namespace bench
