/*
 * Draws a round two-state button and flips its value on each press. Construction fixes the face
 * and builds its gradients, OnInit attaches the texts, and a press changes the value that Draw
 * later reads to choose a fill. A held press takes precedence over the on state, and that over
 * plain hover.
 */
#include "source/control/buttons/ButtonControl.h"

#include "source/control/Shapes.h"

namespace qm::control
{

using iplug::igraphics::IControl;
using iplug::igraphics::IFillOptions;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IPattern;
using iplug::igraphics::IRECT;
using qm::design::color::Purpose;

ButtonControl::ButtonControl (const IRECT& bounds, int paramIdx,
                              std::function<void (IControl*)> action, const qm::design::Style& s,
                              const std::string& label)
    : ControlBase (bounds, paramIdx, action, s, label)
{
    SetDblAsSingleClick (true);
    // The face must be set before the gradients, which are centred on it and sized by it.
    controlRect = centredSquare (bounds);
    setupGraphics();
}

void ButtonControl::setupGraphics()
{
    // The radius is the full face width, twice that of the drawn circle, so the rim shows the
    // gradient only halfway to the background colour.
    const float r = controlRect.W();
    onGradient = faceGradient (controlRect, r, style.colors, Purpose::Accent);
    hoverGradient = faceGradient (controlRect, r, style.colors, Purpose::Hover);
    pressedGradient = faceGradient (controlRect, r, style.colors, Purpose::Pressed);
}

void ButtonControl::OnInit()
{
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
}

void ButtonControl::OnMouseDown (float, float, const IMouseMod&)
{
    pressed = true;
    SetValue (GetValue() == 0.0 ? 1.0 : 0.0, 0);
    SetDirty (true, -1);
}

void ButtonControl::Draw (IGraphics& g)
{
    // Keeping the path lets the later fills and the outline reuse the one circle.
    const IFillOptions keep (true);
    const float r = 0.5f * controlRect.W();
    g.PathCircle (controlRect.MW(), controlRect.MH(), r);
    if (pressed)
        g.PathFill (pressedGradient, keep, &mBlend);
    else if (GetValue() == 1.0)
    {
        g.PathFill (onGradient, keep, &mBlend);
        if (mMouseIsOver)
        {
            auto veil = style.colors.getColor (Purpose::Background);
            // An alpha of 63 out of 255 blends about a quarter of the background colour over the
            // accent.
            veil.A = 63;
            g.PathFill (IPattern (veil), keep, &mBlend);
        }
    }
    else if (mMouseIsOver)
        g.PathFill (hoverGradient, keep, &mBlend);
    g.PathStroke (IPattern (style.colors.getColor (Purpose::Outline)), 1.f, {}, &mBlend);
    drawLabel (g);
}

} // namespace qm::control
