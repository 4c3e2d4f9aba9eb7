/*
 * Shows rectangles of a 32-bit image in a window, through a shared-memory segment where the server
 * accepts one and through the connection otherwise. Buffer hands out the segment for drawing and
 * Push shows part of it, copying only when the pixels lie elsewhere. Both go through ensureShared,
 * which keeps one segment and replaces it when the image size changes. X errors raised on the way
 * are caught by an X11ErrorTrap.
 */
#include "platform/iplug/igraphics/X11Presenter.h"

#include "platform/iplug/igraphics/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace iplug::igraphics
{
struct X11Presenter::Shared
{
    // XShmCreateImage keeps a pointer to this struct inside the image, so both live in one heap
    // object whose address stays the same when the unique_ptr is moved.
    XShmSegmentInfo info{};
    XImage* image = nullptr;
    int width = 0;
    int height = 0;
};

X11Presenter::X11Presenter (Display* d, unsigned long w, void* v, int dp, Method preferred)
    : display (d)
    , window (w)
    , visual (v)
    , depth (dp)
    , method (preferred)
{
    gc = XCreateGC (display, window, 0, nullptr);
    // The query only tells that the extension exists; the server can still refuse a segment, which
    // shows when ensureShared attaches it.
    if (method == Method::Shm && ! XShmQueryExtension (display))
    {
        method = Method::PutImage;
    }
}

X11Presenter::~X11Presenter()
{
    releaseShared();
    if (gc != nullptr)
    {
        XFreeGC (display, static_cast<GC> (gc));
    }
}

bool X11Presenter::ensureShared (int width, int height)
{
    if (shared && shared->width == width && shared->height == height)
    {
        return true;
    }
    releaseShared();
    auto s = std::make_unique<Shared>();
    s->image = XShmCreateImage (display, static_cast<Visual*> (visual),
                                static_cast<unsigned> (depth), ZPixmap, nullptr, &s->info,
                                static_cast<unsigned> (width), static_cast<unsigned> (height));
    // Push addresses pixels as 4 bytes each, so an image of another layout is turned down.
    if (s->image == nullptr || s->image->bits_per_pixel != 32)
    {
        if (s->image != nullptr)
        {
            XDestroyImage (s->image);
        }
        return false;
    }
    const std::size_t bytes =
        static_cast<std::size_t> (s->image->bytes_per_line) * static_cast<std::size_t> (height);
    s->info.shmid = shmget (IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (s->info.shmid < 0)
    {
        XDestroyImage (s->image);
        return false;
    }
    s->info.shmaddr = static_cast<char*> (shmat (s->info.shmid, nullptr, 0));
    s->image->data = s->info.shmaddr;
    s->info.readOnly = False;
    bool attached = false;
    // shmat reports failure as -1, not as null.
    if (s->info.shmaddr != reinterpret_cast<char*> (-1))
    {
        X11ErrorTrap trap (display);
        XShmAttach (display, &s->info);
        // XShmAttach only queues a request and a refusal comes back later as an X error, so the
        // result is known only after Sync. It also means the server has dealt with the attach
        // before the segment is marked for removal.
        attached = trap.Sync() == 0;
    }
    // Marked for removal now: the segment goes away with the last detach, even after a crash.
    shmctl (s->info.shmid, IPC_RMID, nullptr);
    if (! attached)
    {
        if (s->info.shmaddr != reinterpret_cast<char*> (-1))
        {
            shmdt (s->info.shmaddr);
        }
        s->image->data = nullptr;
        XDestroyImage (s->image);
        return false;
    }
    s->width = width;
    s->height = height;
    shared = std::move (s);
    return true;
}

void X11Presenter::releaseShared() noexcept
{
    if (! shared)
    {
        return;
    }
    XShmDetach (display, &shared->info);
    // Waits until the server has handled the detach before this process unmaps the segment and
    // frees the image.
    XSync (display, False);
    shmdt (shared->info.shmaddr);
    shared->image->data = nullptr;
    XDestroyImage (shared->image);
    shared.reset();
}

unsigned char* X11Presenter::Buffer (int width, int height, int& stride)
{
    if (method != Method::Shm || width <= 0 || height <= 0)
    {
        return nullptr;
    }
    X11ErrorTrap trap (display);
    if (! ensureShared (width, height))
    {
        // The fallback is permanent: method is never set back to Shm, so later calls do not try
        // again. stride is left untouched when null is returned.
        method = Method::PutImage;
        return nullptr;
    }
    stride = shared->image->bytes_per_line;
    return reinterpret_cast<unsigned char*> (shared->image->data);
}

void X11Presenter::Push (const unsigned char* pixels, int stride, int width, int height, int x,
                         int y, int w, int h)
{
    // Both edges are clamped, not the size: x = -10 and w = 50 in an image 100 wide give x0 = 0
    // and x1 = 40, so 40 columns are shown.
    const int x0 = std::clamp (x, 0, width);
    const int y0 = std::clamp (y, 0, height);
    const int x1 = std::clamp (x + w, 0, width);
    const int y1 = std::clamp (y + h, 0, height);
    if (pixels == nullptr || x1 <= x0 || y1 <= y0)
    {
        return;
    }
    X11ErrorTrap trap (display);
    // Pixels obtained from Buffer have to be pushed with the width and height given there; another
    // size makes ensureShared release the segment they lie in.
    if (method == Method::Shm && ! ensureShared (width, height))
    {
        method = Method::PutImage;
    }
    if (method == Method::Shm)
    {
        XImage* image = shared->image;
        if (pixels != reinterpret_cast<const unsigned char*> (image->data))
        {
            const std::size_t rowBytes = static_cast<std::size_t> (x1 - x0) * 4;
            for (int row = y0; row < y1; ++row)
            {
                std::memcpy (image->data + row * image->bytes_per_line + x0 * 4,
                             pixels + static_cast<std::ptrdiff_t> (row) * stride + x0 * 4,
                             rowBytes);
            }
        }
        XShmPutImage (display, window, static_cast<GC> (gc), image, x0, y0, x0, y0,
                      static_cast<unsigned> (x1 - x0), static_cast<unsigned> (y1 - y0), False);
        // The segment is written again at the next frame: the server must be done with it.
        XSync (display, False);
        return;
    }
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = const_cast<char*> (reinterpret_cast<const char*> (pixels));
    // Together with the masks below, LSBFirst means that a pixel lies in memory as blue, green,
    // red, alpha.
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0x00FF00;
    image.blue_mask = 0x0000FF;
    // Sets the image functions Xlib works through and returns 0 when the fields do not fit
    // together, such as a stride too short for the width.
    if (XInitImage (&image) == 0)
    {
        return;
    }
    XPutImage (display, window, static_cast<GC> (gc), &image, x0, y0, x0, y0,
               static_cast<unsigned> (x1 - x0), static_cast<unsigned> (y1 - y0));
    XFlush (display);
}
} // namespace iplug::igraphics
