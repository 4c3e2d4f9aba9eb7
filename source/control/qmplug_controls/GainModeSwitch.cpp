/*
 * Keeps two fixed handle rectangles, computed once from the bounds, and switches between them in
 * SetValue. A click goes through SetValue too, so value and handle change together, and Draw only
 * paints the chosen rectangle.
 */
#include "source/control/qmplug_controls/GainModeSwitch.h"

#include <algorithm>

namespace qm::control
{

using iplug::igraphics::IControl;
using iplug::igraphics::IFillOptions;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IPattern;
using iplug::igraphics::IRECT;
using qm::design::color::Purpose;

GainModeSwitch::GainModeSwitch (const IRECT& bounds, int paramIdx,
                                std::function<void (IControl*)> action, const qm::design::Style& s,
                                const std::string& label)
    : ControlBase (bounds, paramIdx, action, s, label)
{
    // The second press of a fast pair arrives as a normal click, so two quick clicks toggle twice.
    SetDblAsSingleClick (true);
    const float w = std::max (1.f, bounds.R - bounds.L);
    const float cx = bounds.MW();
    const float cy = bounds.MH();
    controlRect = {cx - 0.5f * w, cy - 8.f, cx - 0.5f * w + w, cy + 8.f};
    const IRECT& p = controlRect;
    // Half a unit inside the frame, 27 wide and 15 high. Bounds of 60 by 20 at the origin give x
    // 0.5 to 27.5 for off and 32.5 to 59.5 for on.
    offRect = {p.L + 0.5f, p.T + 0.5f, p.L + 27.5f, p.B - 0.5f};
    onRect = {p.R - 27.5f, p.T + 0.5f, p.R - 0.5f, p.B - 0.5f};
    handleRect = GetValue (0) == 0.0 ? offRect : onRect;
}

void GainModeSwitch::SetValue (double value, int valIdx)
{
    IControl::SetValue (value, valIdx);
    handleRect = value == 0.0 ? offRect : onRect;
}

void GainModeSwitch::OnInit()
{
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
}

void GainModeSwitch::OnMouseDown (float, float, const IMouseMod&)
{
    SetValue (GetValue (0) == 0.0 ? 1.0 : 0.0, 0);
    pressed = true;
    SetDirty (true, -1);
}

void GainModeSwitch::Draw (IGraphics& g)
{
    const auto& colors = style.colors;
    g.DrawRoundRect (colors.getColor (Purpose::Frame), controlRect, 0.5f * controlRect.H(), &mBlend,
                     1.f);
    g.PathRoundRect (handleRect, 0.5f * handleRect.H());
    // The fill keeps the path so that the veil can reuse it; PathClear below drops it when no veil
    // was drawn.
    g.PathFill (IPattern (colors.getColor (Purpose::Accent)), IFillOptions (true), &mBlend);
    if (pressed || mMouseIsOver)
    {
        auto veil = colors.getColor (Purpose::Background);
        veil.A = 63;
        g.PathFill (IPattern (veil), {}, &mBlend);
    }
    g.PathClear();
    drawLabel (g);
    drawValue (g);
}

} // namespace qm::control
