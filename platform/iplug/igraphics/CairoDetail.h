#pragma once

// Helpers shared by the Cairo renderer's source files.

#include "platform/iplug/igraphics/IGraphicsStructs.h"

#include <cairo.h>

namespace iplug::igraphics::detail
{

inline constexpr double degreesToRadians = 0.017453292519943295;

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
