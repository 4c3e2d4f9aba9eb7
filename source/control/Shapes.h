#pragma once

#include "platform/iplug/igraphics/IPattern.h"
#include "platform/iplug/igraphics/IRECT.h"
#include "source/design/Design.h"

#include <algorithm>

namespace qm::control
{

/** The largest square centred in bounds, at least 1 unit wide. */
inline iplug::igraphics::IRECT centredSquare (const iplug::igraphics::IRECT& bounds)
{
    const float side = std::max (1.f, std::min (bounds.W(), bounds.H()));
    const float left = bounds.MW() - 0.5f * side;
    const float top = bounds.MH() - 0.5f * side;
    return {left, top, left + side, top + side};
}

/** Radial gradient centred on face with radius r: centre at offset 0, the palette's
 *  background at offset 1. */
inline iplug::igraphics::IPattern faceGradient (const iplug::igraphics::IRECT& face, float r,
                                                const qm::design::color::Palette& palette,
                                                qm::design::color::Purpose centre)
{
    using qm::design::color::Purpose;
    return iplug::igraphics::IPattern::CreateRadialGradient (
        face.MW(), face.MH(), r,
        {{palette.getColor (centre), 0.f}, {palette.getColor (Purpose::Background), 1.f}});
}

} // namespace qm::control
