/*
 * Holds one normalized value, which drag, wheel and typed text change through SetValue followed by
 * SetDirty (true, -1), so that the change is also reported. The constructor derives the geometry
 * from the centred square, and OnInit later adopts the parameter's value and the final hit area. A
 * drag counts only after a press on the knob has set pressed.
 */
#include "source/control/qmplug_controls/KnobControl.h"

#include "source/control/Shapes.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace qm::control
{

using iplug::igraphics::IBlend;
using iplug::igraphics::IControl;
using iplug::igraphics::IFillOptions;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IPattern;
using iplug::igraphics::IRECT;
using qm::design::color::Purpose;

KnobControl::KnobControl (const IRECT& bounds, int paramIdx, std::function<void (IControl*)> action,
                          const qm::design::Style& s, const std::string& label,
                          const std::pair<float, float>& angles,
                          const std::function<double (double)>& convert, double gear)
    : ControlBase (bounds, paramIdx, action, s, label)
    , gearing (gear)
    , startAngle (angles.first)
    , endAngle (angles.second)
    , textToValue (convert)
{
    controlRect = centredSquare (bounds);
    centerX = controlRect.MW();
    centerY = controlRect.MH();
    radius = 0.5f * controlRect.W();
    innerRadius = 0.5f * radius;
    trackWidth = radius * 0.2f;
    // Needs controlRect and radius. Called from a constructor, it runs this class's version even
    // when a derived class overrides it.
    setupGraphics();
    mRECT = controlRect;
    mMouseIsOver = false;
    OnResize();
    SetDblAsSingleClick (true);
}

void KnobControl::setupGraphics()
{
    hoverGradient = faceGradient (controlRect, radius, style.colors, Purpose::Hover);
    pressedGradient = faceGradient (controlRect, radius, style.colors, Purpose::Pressed);
}

void KnobControl::OnInit()
{
    // A knob without a parameter has a negative index and keeps the value it has.
    if (GetParamIdx (0) >= 0 && GetDelegate())
        if (auto normalized = GetDelegate()->GetParamNormalized (GetParamIdx (0)))
            SetValue (std::clamp (*normalized, 0.0, 1.0), 0);
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
    // Copied after the label and value field are placed, so that the hit area includes them.
    mTargetRECT = mRECT;
    mMouseIsOver = false;
}

float KnobControl::angleOf (double v) const
{
    // Linear: with angles 210 and 510, value 0.5 gives 360, straight up.
    return startAngle + (endAngle - startAngle) * static_cast<float> (v);
}

void KnobControl::Draw (IGraphics& g)
{
    // The weight is halved for a disabled knob and put back at the end; leaving early without that
    // would fade the knob further with each draw.
    const float weight = mBlend.mWeight;
    if (IsDisabled())
        mBlend.mWeight = 0.5f * weight;
    const auto& colors = style.colors;
    const float R = radius;
    const float r = innerRadius;
    const float t = trackWidth;
    const float a = angleOf (GetValue (0));

    g.PathRadialLine (centerX, centerY, startAngle, r, R);
    g.PathRadialLine (centerX, centerY, endAngle, r, R);
    g.PathCircle (centerX, centerY, R - t);
    g.PathStroke (IPattern (colors.getColor (Purpose::Grid)), 1.f, {}, &mBlend);

    // The stroke is centred on its path: with R = 50 and t = 10 it runs at radius 45 and covers 40
    // to 50, just outside the range arc at 40.
    g.PathArc (centerX, centerY, R - 0.5f * t, startAngle, a);
    g.PathStroke (IPattern (colors.getColor (Purpose::Accent)), t, {}, &mBlend);

    // Range arc and pointer: one stroke of the same colour and thickness.
    g.PathArc (centerX, centerY, R - t, startAngle, endAngle);
    g.PathRadialLine (centerX, centerY, a, r, R);
    g.PathStroke (IPattern (colors.getColor (Purpose::Outline)), 1.f, {}, &mBlend);

    // Filling keeps the circle's path, so the outline stroke below still has it.
    g.PathCircle (centerX, centerY, r);
    if (pressed)
        g.PathFill (pressedGradient, IFillOptions (true), &mBlend);
    else if (mMouseIsOver)
        g.PathFill (hoverGradient, IFillOptions (true), &mBlend);
    g.PathStroke (IPattern (colors.getColor (Purpose::Outline)), 1.5f, {}, &mBlend);

    drawLabel (g);
    drawValue (g);
    mBlend.mWeight = weight;
}

void KnobControl::OnMouseDown (float x, float y, const IMouseMod& mod)
{
    // Order sets priority: reset comes before text entry, and the value text wins where it
    // overlaps the knob. The first two return without setting pressed.
    if (mod.A && resetHandler)
    {
        resetHandler();
        return;
    }
    if (valueRect.Contains (x, y))
    {
        openValueEntry();
        return;
    }
    if (controlRect.Contains (x, y))
    {
        pressed = true;
        // Redraws only; the value has not changed, so nothing is sent.
        SetDirty (false, -1);
    }
}

void KnobControl::OnMouseDrag (float, float, float, float dY, const IMouseMod& mod)
{
    if (! pressed)
        return;
    // Negative on purpose: dY is negative upwards, so the quotient is positive. With a hit height
    // of 100 and gearing 2, dY = -10 adds 0.05, or 0.005 with Shift.
    const double height = static_cast<double> (mTargetRECT.T - mTargetRECT.B);
    double delta = static_cast<double> (dY) / height / gearing;
    if (mod.S)
        delta *= fineFactor;
    SetValue (GetValue (0) + delta, 0);
    SetDirty (true, -1);
}

void KnobControl::OnMouseWheel (float, float, const IMouseMod& mod, float d)
{
    const double step = mod.S ? wheelStep * fineFactor : wheelStep;
    SetValue (GetValue (0) + static_cast<double> (d) * step, 0);
    SetDirty (true, -1);
}

void KnobControl::OnMouseOver (float x, float y, const IMouseMod& mod)
{
    hoverControlOrValue (x, y, mod);
}

void KnobControl::OnMouseOut() { leaveWithArrow(); }

void KnobControl::OnTextEntryCompletion (const char* str, int)
{
    if (! str)
        return;
    char* end = nullptr;
    // strtod sets errno only on failure, so an old ERANGE would reject a good number. Trailing
    // text is accepted: "12.5 dB" reads as 12.5.
    errno = 0;
    double number = std::strtod (str, &end);
    // Not a number, out of range, infinite or NaN: ignored (a NaN would pass the clamp).
    if (end == str || errno == ERANGE || ! std::isfinite (number))
        return;
    if (textToValue)
        number = textToValue (number);
    // Checked again because a conversion can turn a finite number into an infinite one, as a
    // logarithm does with 0.
    if (! std::isfinite (number))
        return;
    SetValue (number, 0);
    SetDirty (true, -1);
}

} // namespace qm::control
