/*
 * Converts a normalised value to a handle position and a pointer position back to a value, both
 * along the same track. SetValue stores a value and has layout move the handle and texts to it. A
 * press on the handle records the grab offset, and drags then go through SetValue before the
 * action is triggered.
 */
#include "source/control/qmplug_controls/ScopeSlider.h"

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

ScopeSlider::ScopeSlider (const IRECT& bounds, float width, int paramIdx,
                          const std::function<void (IControl*)>& action, const qm::design::Style& s,
                          const std::string& label)
    : ControlBase (bounds, paramIdx, action, s, label)
    , handleWidth (width)
{
    SetDblAsSingleClick (true);
    // The inset of 8 is half the handle's height of 16, so a handle centred on either end of the
    // track still fits the bounds.
    trackRect = {mRECT.L, mRECT.T + 8.f, mRECT.R, mRECT.B - 8.f};
    layout (GetValue (0));
}

// The value grows upwards while y grows downwards. With a track from 8 to 108 and v = 0.25, y0 is
// 108 - 25 - 8 = 75, so the handle spans 75 to 91 around its centre at 83.
void ScopeSlider::layout (double v)
{
    const float tT = trackRect.T;
    const float tB = trackRect.B;
    const float h = style.labelText.mSize;
    const float x0 = mRECT.R - handleWidth - 16.f;
    const auto y0 =
        static_cast<float> (static_cast<double> (tB) - static_cast<double> (tB - tT) * v - 8.0);
    controlRect = {x0, y0, x0 + handleWidth, y0 + 16.f};
    const float yc = (y0 + 16.f + y0) / 2.f;
    // Below one half the text goes above the line, from one half on (and for NaN) below it.
    const bool lower = v < 0.5;
    const float bandT = lower ? yc - h : yc;
    const float bandB = lower ? yc : yc + h;
    labelRect = {x0 - 160.f, bandT, x0 - 96.f, bandB};
    valueRect = {x0 - 96.f, bandT, x0 - 32.f, bandB};
}

void ScopeSlider::SetValue (double value, int valIdx)
{
    IControl::SetValue (value, valIdx);
    layout (value);
}

void ScopeSlider::OnInit()
{
    if (GetParamIdx (0) >= 0 && GetDelegate())
        if (auto normalized = GetDelegate()->GetParamNormalized (GetParamIdx (0)))
            SetValue (std::clamp (*normalized, 0.0, 1.0), 0);
}

void ScopeSlider::OnMouseDown (float x, float y, const IMouseMod& mod)
{
    // The press goes on after the reset, so the tests below use the rectangles as the handler
    // leaves them.
    if (mod.A && resetHandler)
        resetHandler();
    if (valueRect.Contains (x, y))
    {
        openValueEntry();
        return;
    }
    if (controlRect.Contains (x, y))
    {
        pressed = true;
        grabOffset = y - (controlRect.T + controlRect.B) / 2.f;
        SetDirty (false, -1);
    }
}

void ScopeSlider::OnMouseDrag (float, float y, float, float, const IMouseMod&)
{
    if (! pressed)
        return;
    const float tT = trackRect.T;
    const float tB = trackRect.B;
    // Inverse of layout: on a track from 8 to 108 a corrected pointer at 83 gives p = 0.75 and the
    // value 0.25. Subtracting the grab offset keeps the handle from jumping to the pointer, and
    // the clamp holds it at the end when the pointer leaves the track.
    const float p = ((y - grabOffset) - tT) / (tB - tT);
    const double v = std::clamp (1.0 - static_cast<double> (p), 0.0, 1.0);
    SetValue (v, 0);
    SetDirty (true, -1);
}

void ScopeSlider::OnMouseOver (float x, float y, const IMouseMod& mod)
{
    hoverControlOrValue (x, y, mod);
}

void ScopeSlider::OnMouseOut() { leaveWithArrow(); }

void ScopeSlider::Draw (IGraphics& g)
{
    const auto& colors = style.colors;
    // Drawn first, so that the filled handle covers the line's end.
    g.DrawHorizontalLine (colors.getColor (Purpose::Text), trackRect,
                          static_cast<float> (GetValue (0)), nullptr, 1.f);
    g.PathRoundRect (controlRect, 8.f);
    Purpose fill = Purpose::Background;
    if (pressed)
        fill = Purpose::Pressed;
    else if (mMouseIsOver)
        fill = Purpose::Hover;
    g.PathFill (IPattern (colors.getColor (fill)), IFillOptions (true), &mBlend);
    g.PathStroke (IPattern (colors.getColor (Purpose::Text)), 1.5f, {}, &mBlend);
    drawValue (g);
    drawLabel (g);
}

} // namespace qm::control
