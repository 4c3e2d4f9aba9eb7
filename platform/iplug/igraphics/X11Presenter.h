#pragma once

// X11Presenter: pushes rectangles of a 32-bit image into an X11 window.

#include <memory>

typedef struct _XDisplay Display;

namespace iplug::igraphics
{
/**
 * Copies parts of an image (premultiplied ARGB32 in machine byte order, as Cairo renders it;
 * alpha is dropped) to the same place in a window of a 24-bit TrueColor visual. Shm uses a
 * shared-memory image (MIT-SHM, local servers only) and falls back to PutImage when the server
 * refuses it; PutImage sends the pixels through the connection. An image drawn in Buffer()
 * is shown without a copy. Each Push returns once the server has taken the pixels.
 * [GUI thread]
 */
class X11Presenter
{
public:
    enum class Method
    {
        Shm,
        PutImage
    };

    /** For window on display (both must outlive it), drawn through gc-less defaults. */
    X11Presenter (Display* display, unsigned long window, void* visual, int depth,
                  Method preferred = Method::Shm);
    ~X11Presenter();
    X11Presenter (const X11Presenter&) = delete;
    X11Presenter& operator= (const X11Presenter&) = delete;

    /** Shows the rectangle (x, y, w, h) of the image (width x height pixels, stride bytes a
     *  row) at (x, y) in the window; the rectangle is clipped to the image. */
    void Push (const unsigned char* pixels, int stride, int width, int height, int x, int y, int w,
               int h);
    /** With Shm: the shared segment for a width x height image (stride bytes a row), to draw
     *  into so that Push copies nothing; null with PutImage or when the server refuses. Valid
     *  until the next call with another size or the presenter's end. */
    unsigned char* Buffer (int width, int height, int& stride);
    /** The method in use (Shm falls back to PutImage on the first refusal). */
    Method GetMethod() const noexcept { return method; }

private:
    struct Shared;

    bool ensureShared (int width, int height);
    void releaseShared() noexcept;

    Display* display;
    unsigned long window;
    void* visual;
    int depth;
    Method method;
    void* gc = nullptr;
    std::unique_ptr<Shared> shared;
};
} // namespace iplug::igraphics
