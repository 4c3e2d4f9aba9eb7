/*
 * Strokes one line across a control's rectangle in a palette colour. The ends are cached from
 * mRECT on construction and on each resize, and drawing reads only that cache.
 */
#include "source/control/qmplug_controls/LineControl.h"

namespace qm::control
{

using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;

LineControl::LineControl (const IRECT& bounds, const qm::design::Style& s,
                          qm::design::color::Purpose p)
    : ControlBase (bounds, iplug::igraphics::kNoParameter, nullptr, s, "")
    , purpose (p)
{
    LineControl::OnResize();
}

void LineControl::OnResize()
{
    x1 = mRECT.L;
    x2 = mRECT.R;
    y1 = mRECT.T;
    y2 = mRECT.B;
    SetDirty (false, -1);
}

void LineControl::Draw (IGraphics& g)
{
    g.DrawLine (style.colors.getColor (purpose), x1, y1, x2, y2, &mBlend, style.lineWidth);
}

} // namespace qm::control
