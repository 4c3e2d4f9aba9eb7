// Pushing a full redraw of the 1040 x 480 editor into an X11 window at scale 1 and 2: the
// window backend's shared-memory image drawn in place, the same with a copy, XPutImage, and
// Cairo's Xlib surface. Each
// iteration ends when the server has the pixels (XSync). "Time" includes the X server's work,
// "CPU" is this process alone. Runs on $DISPLAY, or on a private Xvfb when it is unset.

#include "platform/iplug/igraphics/X11Presenter.h"

#include <benchmark/benchmark.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <vector>

// Last: Xlib's macros clash with names of the headers above.
#include "BenchDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace
{
using iplug::igraphics::X11Presenter;

/** A mapped window of the editor's size at the scale, and an image to show in it. */
struct Target
{
    Display* display;
    Window window = 0;
    XVisualInfo visual{};
    int width;
    int height;
    int stride;
    std::vector<unsigned char> pixels;

    Target (Display* d, float scale)
        : display (d)
        , width (static_cast<int> (1040 * scale))
        , height (static_cast<int> (480 * scale))
        , stride (width * 4)
        , pixels (static_cast<std::size_t> (stride * height))
    {
        XMatchVisualInfo (display, DefaultScreen (display), 24, TrueColor, &visual);
        XSetWindowAttributes attributes{};
        attributes.colormap =
            XCreateColormap (display, DefaultRootWindow (display), visual.visual, AllocNone);
        attributes.border_pixel = 0;
        window =
            XCreateWindow (display, DefaultRootWindow (display), 0, 0,
                           static_cast<unsigned> (width), static_cast<unsigned> (height), 0, 24,
                           InputOutput, visual.visual, CWColormap | CWBorderPixel, &attributes);
        XMapWindow (display, window);
        XSync (display, False);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char> ((i * 2654435761u) >> 24);
    }
    ~Target()
    {
        XDestroyWindow (display, window);
        XSync (display, False);
    }
};

void present (benchmark::State& state, X11Presenter::Method method)
{
    Display* display = bench::display();
    if (display == nullptr)
    {
        state.SkipWithError ("no X display (set DISPLAY or install xvfb)");
        return;
    }
    Target target (display, static_cast<float> (state.range (0)));
    X11Presenter presenter (display, target.window, target.visual.visual, 24, method);
    for (auto _ : state)
    {
        presenter.Push (target.pixels.data(), target.stride, target.width, target.height, 0, 0,
                        target.width, target.height);
        XSync (display, False);
    }
    if (presenter.GetMethod() != method)
        state.SkipWithError ("the server refused shared memory");
    state.SetBytesProcessed (state.iterations() * static_cast<std::int64_t> (target.pixels.size()));
}

// The window backend's way: the renderer draws into the shared segment, nothing is copied.
void presentShm (benchmark::State& state)
{
    Display* display = bench::display();
    if (display == nullptr)
    {
        state.SkipWithError ("no X display (set DISPLAY or install xvfb)");
        return;
    }
    Target target (display, static_cast<float> (state.range (0)));
    X11Presenter presenter (display, target.window, target.visual.visual, 24);
    int stride = 0;
    unsigned char* segment = presenter.Buffer (target.width, target.height, stride);
    if (segment == nullptr)
    {
        state.SkipWithError ("the server refused shared memory");
        return;
    }
    for (int row = 0; row < target.height; ++row)
        std::memcpy (segment + row * stride, target.pixels.data() + row * target.stride,
                     static_cast<std::size_t> (target.stride));
    for (auto _ : state)
    {
        presenter.Push (segment, stride, target.width, target.height, 0, 0, target.width,
                        target.height);
        XSync (display, False);
    }
    state.SetBytesProcessed (state.iterations() * static_cast<std::int64_t> (target.pixels.size()));
}

// The shared segment with the image copied in first (a renderer with its own memory).
void presentShmCopy (benchmark::State& state) { present (state, X11Presenter::Method::Shm); }
void presentPutImage (benchmark::State& state) { present (state, X11Presenter::Method::PutImage); }

void presentCairoXlib (benchmark::State& state)
{
    Display* display = bench::display();
    if (display == nullptr)
    {
        state.SkipWithError ("no X display (set DISPLAY or install xvfb)");
        return;
    }
    Target target (display, static_cast<float> (state.range (0)));
    cairo_surface_t* image = cairo_image_surface_create_for_data (
        target.pixels.data(), CAIRO_FORMAT_ARGB32, target.width, target.height, target.stride);
    cairo_surface_t* window = cairo_xlib_surface_create (
        display, target.window, target.visual.visual, target.width, target.height);
    cairo_t* cr = cairo_create (window);
    cairo_set_operator (cr, CAIRO_OPERATOR_SOURCE);
    for (auto _ : state)
    {
        cairo_surface_mark_dirty (image);
        cairo_set_source_surface (cr, image, 0, 0);
        cairo_paint (cr);
        cairo_surface_flush (window);
        XSync (display, False);
    }
    cairo_destroy (cr);
    cairo_surface_destroy (window);
    cairo_surface_destroy (image);
    state.SetBytesProcessed (state.iterations() * static_cast<std::int64_t> (target.pixels.size()));
}
} // namespace

BENCHMARK (presentShm)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (presentShmCopy)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (presentPutImage)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK (presentCairoXlib)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

BENCHMARK_MAIN();
