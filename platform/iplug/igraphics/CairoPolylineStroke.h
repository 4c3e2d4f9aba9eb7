#pragma once

#include "platform/iplug/igraphics/CoverageRaster.h"
#include "platform/iplug/igraphics/IGraphicsStructs.h"
#include "platform/iplug/igraphics/PolylineStroker.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace iplug::igraphics::detail
{

/**
 * Strokes long paths of straight segments (traces of thousands of segments) by its own
 * coverage raster and lets Cairo composite the result as a mask, with the source, operator and
 * clip Cairo would have used. Cairo's scan converter slows down with every edge active in a
 * row, and a trace has a thousand or more in each; here the cost follows the rows each edge
 * spans. The path is recorded in device pixels beside Cairo's own. [main thread]
 */
class CairoPolylineStroke
{
public:
    /** Paths with fewer segments are left to Cairo. */
    static constexpr std::size_t MinSegments = 128;

    /** The path as recorded beside Cairo's; the renderer keeps both in step. */
    PolylinePath path;

    /** Records a point in user coordinates of cr. */
    void moveTo (cairo_t* cr, double x, double y);
    void lineTo (cairo_t* cr, double x, double y);

    /** Strokes the recorded path on cr with source (already set up for cr's user space) and op
     *  when it qualifies: straight segments only, at least MinSegments of them, no dashes,
     *  butt or square caps, miter or bevel joins, a transform that only scales evenly and
     *  translates. Returns false when Cairo must stroke it instead. */
    bool stroke (cairo_t* cr, cairo_pattern_t* source, cairo_operator_t op, float thickness,
                 const IStrokeOptions& options);

private:
    CoverageRaster raster;
    std::vector<std::uint8_t> mask;
};

} // namespace iplug::igraphics::detail
