#pragma once

#include "platform/iplug/igraphics/IGraphicsStructs.h"
#include "platform/iplug/igraphics/PolylineStroker.h"

#include <cairo.h>

namespace iplug::igraphics::detail
{

/**
 * The stroke of one straight segment that runs along an axis (the grid lines, dividers and
 * ticks of an editor) blended straight into the image by the exact area each pixel has of the
 * line's box, as Cairo's rectilinear stroke covers it, without the cost of a Cairo operation.
 * It applies to a segment in device pixels (path) with butt or square caps and no dashes, a
 * solid colour (not premultiplied, components 0..1, alpha already weighted) over the pixels, an
 * ARGB32 image target and a clip made of rectangles. Returns false, drawing nothing, when Cairo
 * must stroke it. [main thread]
 */
bool strokeAxisLine (cairo_t* cr, const PolylinePath& path, double red, double green, double blue,
                     double alpha, double halfWidth, const IStrokeOptions& options);

} // namespace iplug::igraphics::detail
