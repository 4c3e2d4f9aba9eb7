#pragma once

// Helpers shared by the Cairo renderer's source files.

#include "platform/iplug/igraphics/IGraphicsStructs.h"

#include <cairo.h>

namespace iplug::igraphics::detail
{

inline constexpr double degreesToRadians = 0.017453292519943295;

/** The target of cr when it is an ARGB32 image whose pixels are the device's (no device offset
 *  or scale), to be drawn into straight; null otherwise. */
inline cairo_surface_t* directImage (cairo_t* cr)
{
    auto* target = cairo_get_target (cr);
    if (cairo_surface_get_type (target) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format (target) != CAIRO_FORMAT_ARGB32)
        return nullptr;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    cairo_surface_get_device_offset (target, &offsetX, &offsetY);
    cairo_surface_get_device_scale (target, &scaleX, &scaleY);
    if (offsetX != 0.0 || offsetY != 0.0 || scaleX != 1.0 || scaleY != 1.0)
        return nullptr;
    return target;
}

/** The clip of cr in device pixels as rectangles (its status says when it is none); the caller
 *  destroys the list. */
inline cairo_rectangle_list_t* deviceClipRectangles (cairo_t* cr)
{
    cairo_save (cr);
    cairo_identity_matrix (cr);
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list (cr);
    cairo_restore (cr);
    return clip;
}

/** The Cairo operator of a blend (source over without one). */
inline cairo_operator_t toOperator (const IBlend* blend)
{
    switch (blend ? blend->mMethod : EBlend::Default)
    {
        case EBlend::Clobber:
            return CAIRO_OPERATOR_SOURCE;
        case EBlend::SourceIn:
            return CAIRO_OPERATOR_IN;
        case EBlend::SourceOut:
            return CAIRO_OPERATOR_OUT;
        case EBlend::SourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case EBlend::DestOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case EBlend::DestIn:
            return CAIRO_OPERATOR_DEST_IN;
        case EBlend::DestOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case EBlend::DestAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case EBlend::Add:
            return CAIRO_OPERATOR_ADD;
        case EBlend::XOR:
            return CAIRO_OPERATOR_XOR;
        default:
            return CAIRO_OPERATOR_OVER;
    }
}

} // namespace iplug::igraphics::detail
