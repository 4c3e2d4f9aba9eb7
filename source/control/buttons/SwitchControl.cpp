/*
 * Steps a value between 0 and 1 through evenly spaced states, one per press, and draws it as text
 * on a round face. The state count comes from the constructor until OnInit finds a linked
 * parameter, whose range then replaces it. OnMouseDown derives its step from that count, and Draw
 * shows the outcome.
 */
#include "source/control/buttons/SwitchControl.h"

#include "platform/iplug/IParam.h"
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

SwitchControl::SwitchControl (const IRECT& bounds, int paramIdx, int states,
                              std::function<void (IControl*)> action, const qm::design::Style& s,
                              const std::string& label)
    : ControlBase (bounds, paramIdx, action, s, label)
    , numStates (states)
{
    SetDblAsSingleClick (true);
    controlRect = centredSquare (bounds);
    setupGraphics();
}

void SwitchControl::setupGraphics()
{
    const float r = controlRect.W();
    hoverGradient = faceGradient (controlRect, r, style.colors, Purpose::Hover);
    pressedGradient = faceGradient (controlRect, r, style.colors, Purpose::Pressed);
}

void SwitchControl::OnInit()
{
    // Both ends of the range count as states, so a range from 0 to 3 gives 4.
    if (const iplug::IParam* p = GetParam (0))
        numStates = static_cast<int> (p->GetMax() - p->GetMin()) + 1;
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
}

void SwitchControl::OnMouseDown (float, float, const IMouseMod&)
{
    double value = 0.0;
    // One state must not reach the division below, where the divisor would be 0.
    if (numStates == 1 || numStates == 2)
        value = GetValue() == 0.0 ? 1.0 : 0.0;
    else
    {
        // Five states step by 0.25, so 0.75 goes to 1, and the next press reaches 1.25 and wraps
        // to 0.
        value = GetValue() + 1.0 / static_cast<double> (numStates - 1);
        if (value > 1.0)
            value = 0.0;
    }
    SetValue (value, 0);
    pressed = true;
    SetDirty (true, -1);
}

void SwitchControl::Draw (IGraphics& g)
{
    const IFillOptions keep (true);
    g.PathCircle (controlRect.MW(), controlRect.MH(), 0.5f * controlRect.W());
    // The background goes down first, under either gradient, and the texts come last so that the
    // face does not cover them.
    g.PathFill (IPattern (style.colors.getColor (Purpose::Background)), keep, &mBlend);
    if (pressed)
        g.PathFill (pressedGradient, keep, &mBlend);
    else if (mMouseIsOver)
        g.PathFill (hoverGradient, keep, &mBlend);
    g.PathStroke (IPattern (style.colors.getColor (Purpose::Outline)), 1.f, {}, &mBlend);
    drawLabel (g);
    drawValue (g);
}

} // namespace qm::control
