/*
 * Calls the stored copy of the draw function from Draw; the check for an empty one is needed
 * because calling it would throw.
 */
#include "source/control/qmplug_controls/CustomDrawControl.h"

namespace qm::control
{

CustomDrawControl::CustomDrawControl (const iplug::igraphics::IRECT& bounds,
                                      const DrawFunction& draw, const qm::design::Style& s)
    : ControlBase (bounds, iplug::igraphics::kNoParameter, nullptr, s, "")
    , drawFunction (draw)
{
}

void CustomDrawControl::Draw (iplug::igraphics::IGraphics& g)
{
    if (drawFunction)
        drawFunction (this, g);
}

} // namespace qm::control
