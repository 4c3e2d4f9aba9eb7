#pragma once

#include "platform/iplug/igraphics/IGraphicsStructs.h"

#include <string>

namespace iplug::igraphics
{

class IPopupMenu;

/** The window side of a graphics context: shows the rendered image, sets the pointer, opens
 *  links and may show native menus and text fields. The default implementation is headless: it
 *  shows nothing and opens nothing. [main thread] */
class IGraphicsBackend
{
public:
    virtual ~IGraphicsBackend() = default;

    /** The image changed inside dirtyPixels (device pixels). pixels: premultiplied ARGB32 rows
     *  of stride bytes, widthPixels x heightPixels; valid only during the call. */
    virtual void Present (const unsigned char* /*pixels*/, int /*stride*/, int /*widthPixels*/,
                          int /*heightPixels*/, const IRECT& /*dirtyPixels*/)
    {
    }
    /** Memory the renderer may draw the widthPixels x heightPixels image into (premultiplied
     *  ARGB32, rows of stride bytes, a multiple of 4), so that Present gets the very pixels it
     *  shows without a copy; null to let the renderer keep its own. Valid until the next call
     *  or the backend's end; the renderer asks again after every resize. */
    virtual unsigned char* GetDrawingBuffer (int /*widthPixels*/, int /*heightPixels*/,
                                             int& /*stride*/)
    {
        return nullptr;
    }
    /** The image is now widthPixels x heightPixels. */
    virtual void Resized (int /*widthPixels*/, int /*heightPixels*/) {}
    /** Sets the pointer shape. */
    virtual void SetCursor (ECursor /*cursor*/) {}
    /** Opens url in the system's browser; true when it was handed on. */
    virtual bool OpenURL (const std::string& /*url*/) { return false; }
    /** Shows a native menu at bounds (units); true when the backend will report the result
     *  through IGraphics::ChoosePopupMenuItem or IGraphics::DismissPopupMenu. */
    virtual bool ShowPopupMenu (IPopupMenu& /*menu*/, const IRECT& /*bounds*/) { return false; }
    /** Shows a native text field; true when the backend will report through
     *  IGraphics::CommitTextEntry or IGraphics::DismissTextEntry. Otherwise the graphics
     *  context draws the field itself. */
    virtual bool ShowTextEntry (const IText& /*text*/, const IRECT& /*bounds*/,
                                const std::string& /*str*/)
    {
        return false;
    }
};

} // namespace iplug::igraphics
