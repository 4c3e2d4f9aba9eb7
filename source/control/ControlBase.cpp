/*
 * Implements the layout, hover and animation behaviour shared by controls derived from
 * ControlBase. The label and the value field are placed around controlRect, each growing mRECT;
 * the label goes first, because the value field may be placed against it. Fades and resizes never
 * animate at the same time: whichever starts second jumps to its end state. savedOpacity holds the
 * full level that fades scale, while mBlend.mWeight is the level drawn now.
 */
#include "source/control/ControlBase.h"

#include <algorithm>

namespace qm::control
{

using iplug::igraphics::ECursor;
using iplug::igraphics::IControl;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IRECT;
using qm::design::color::Purpose;

ControlBase::ControlBase (const IRECT& bounds, int paramIdx,
                          const std::function<void (IControl*)>& action, const qm::design::Style& s,
                          const std::string& label)
    : IControl (bounds, paramIdx, action)
    , controlRect (bounds)
    , style (s)
    , labelStr (label)
{
}

void ControlBase::OnMouseUp (float x, float y, const IMouseMod&)
{
    pressed = false;
    if (! mRECT.Contains (x, y))
        mMouseIsOver = false;
    SetDirty (false);
}

void ControlBase::OnResize() { SetDirty (false); }

void ControlBase::SetDisabled (bool disable)
{
    // Kept across the base call, so that disabling a control in mid-fade does not change its
    // current opacity.
    const float weight = mBlend.mWeight;
    IControl::SetDisabled (disable);
    mBlend.mWeight = weight;
    SetDirty (false);
}

void ControlBase::openValueEntry()
{
    IGraphics* ui = GetUI();
    if (ui == nullptr)
        return;
    const int paramIdx = GetParamIdx (0);
    // The flag is false here but true in drawValue, which shows the unit. A linked control without
    // a delegate falls back to valueStr.
    const std::string initial = paramIdx >= 0 && GetDelegate()
                                    ? GetDelegate()->GetParamDisplay (paramIdx, false)
                                    : valueStr;
    ui->CreateTextEntry (*this, style.valueText, valueRect, initial.c_str(), 0);
}

void ControlBase::hoverControlOrValue (float x, float y, const IMouseMod& mod)
{
    IGraphics* ui = GetUI();
    // Tested before valueRect, so a value field laid over the control itself keeps the arrow and
    // counts as hover.
    if (controlRect.Contains (x, y))
    {
        if (ui)
            ui->SetMouseCursor (ECursor::ARROW);
        IControl::OnMouseOver (x, y, mod);
        return;
    }
    if (ui)
        ui->SetMouseCursor (valueRect.Contains (x, y) ? ECursor::IBEAM : ECursor::ARROW);
    IControl::OnMouseOut();
}

void ControlBase::leaveWithArrow()
{
    if (IGraphics* ui = GetUI())
        ui->SetMouseCursor (ECursor::ARROW);
    IControl::OnMouseOut();
}

void ControlBase::growToFields()
{
    // The rectangle only grows: attaching a field again elsewhere keeps the area taken before.
    mRECT = mRECT.Union (labelRect).Union (valueRect);
    mMouseIsOver = false;
    OnResize();
}

void ControlBase::attachLabel (const IGraphics* g, const std::string& label)
{
    labelStr = label;
    style.showLabel = true;
    // Cleared first, so a null g leaves a label of zero height, which drawLabel skips.
    labelRect = {};
    if (g)
        g->MeasureText (style.labelText, labelStr.c_str(), labelRect);

    const IRECT& c = controlRect;
    const float s = style.labelSpacing;
    // The defaults centre the label below the control. The offsets treat the measured rectangle as
    // centred on the origin, so R and B are half its width and height.
    float dx = c.MW();
    float dy = c.B + s + labelRect.B;
    switch (style.labelPosition)
    {
        case 0:
            // With a label measured from -20 to 20, a control starting at 100 and spacing 5, dx is
            // 75 and the label spans 55 to 95.
            dx = c.L - s - labelRect.R;
            dy = c.MH();
            break;
        case 1:
            dy = c.T - s - labelRect.B;
            break;
        case 2:
            dx = c.R + s + labelRect.R;
            dy = c.MH();
            break;
        case 4:
            dy = c.MH();
            break;
        default:
            break;
    }
    labelRect = labelRect.GetTranslated (dx, dy);
    growToFields();
}

void ControlBase::attachValueField (const qm::design::ValuePosition& position)
{
    const IRECT& q = position.relativeToLabel != 0 ? labelRect : controlRect;
    const IRECT d = mRECT;
    const float h = style.valueText.mSize;
    // Above or below, the field spans the whole drawing rectangle, label included. With d from 10
    // to 110, q.B at 60 and text size 14 it becomes 10, 60, 110, 74. Positions other than 3 and 1
    // cover q itself.
    if (position.position == 3)
        valueRect = {d.L, q.B, d.R, q.B + h};
    else if (position.position == 1)
        valueRect = {d.L, q.T - h, d.R, q.T};
    else
        valueRect = q;
    growToFields();
}

void ControlBase::drawLabel (IGraphics& g)
{
    if (labelRect.H() == 0.f || ! style.showLabel)
        return;
    g.DrawText (style.labelText, labelStr.c_str(), labelRect, &mBlend);
}

void ControlBase::drawValue (IGraphics& g)
{
    if (valueRect.H() == 0.f || ! style.showValue)
        return;
    const int paramIdx = GetParamIdx (0);
    if (paramIdx >= 0)
    {
        const std::string text =
            GetDelegate() ? GetDelegate()->GetParamDisplay (paramIdx, true) : std::string{};
        g.DrawText (style.valueText, text.c_str(), valueRect, &mBlend);
        return;
    }
    g.DrawText (style.valueText, valueStr.c_str(), valueRect, &mBlend);
}

void ControlBase::setColors (const qm::design::color::Palette& palette)
{
    style.colors = palette;
    style.labelText.mFGColor = palette.getColor (Purpose::Text);
    style.valueText.mFGColor = palette.getColor (Purpose::Text);
    style.valueText.mTextEntryBGColor = palette.getColor (Purpose::Background);
    style.valueText.mTextEntryFGColor = palette.getColor (Purpose::Text);
    // Runs after the style has its new colours, because overrides build their cached graphics from
    // it.
    setupGraphics();
    SetDirty (false);
}

double ControlBase::clampedProgress() const
{
    // Without the limit, progress past 1 would lift a fade-in above savedOpacity and take a
    // fade-out below zero.
    return std::clamp (GetAnimationProgress(), 0.0, 1.0);
}

void ControlBase::fadeInStep()
{
    const double p = clampedProgress();
    // With savedOpacity 0.8, half-way gives a weight of 0.4.
    mBlend.mWeight = static_cast<float> (static_cast<double> (savedOpacity) * p);
    if (p >= 1.0)
    {
        fadeState = FadeState::Visible;
        OnEndAnimation();
    }
    else
        SetDirty (false);
}

void ControlBase::fadeOutStep (bool hideAtEnd)
{
    const double p = clampedProgress();
    mBlend.mWeight = static_cast<float> ((1.0 - p) * static_cast<double> (savedOpacity));
    if (p >= 1.0)
    {
        fadeState = FadeState::Hidden;
        // With hideAtEnd false the control stays unhidden at zero weight.
        Hide (hideAtEnd);
        OnEndAnimation();
    }
    else
        SetDirty (false);
}

void ControlBase::resizeStep()
{
    const double progress = clampedProgress();
    if (progress < 1.0)
    {
        // Each edge moves linearly: going from 100 to 200, it stands at 125 when p is 0.25.
        const auto p = static_cast<float> (progress);
        const IRECT& s = resizeStart;
        const IRECT& g = resizeTarget;
        SetTargetAndDrawRECTs ({s.L + p * (g.L - s.L), s.T + p * (g.T - s.T), s.R + p * (g.R - s.R),
                                s.B + p * (g.B - s.B)});
        SetDirty (false);
        return;
    }
    resizeState = 0;
    // Uses the target itself, so the end position carries no rounding from the interpolation.
    SetTargetAndDrawRECTs (resizeTarget);
    OnEndAnimation();
}

void ControlBase::fadeIn()
{
    // Comes before the early return, so a hidden control shows again even when fadeState is
    // already Visible.
    Hide (false);
    if (fadeState == FadeState::FadingIn || fadeState == FadeState::Visible)
        return;
    // A resize holds the animation. Starting a fade would replace it and leave resizeState at 1,
    // so the fade jumps to its end instead.
    if (resizeState == 1)
    {
        fadeState = FadeState::Visible;
        mBlend.mWeight = savedOpacity;
        return;
    }
    fadeState = FadeState::FadingIn;
    SetAnimation ([] (IControl* c) { static_cast<ControlBase*> (c)->fadeInStep(); },
                  style.animationMs);
}

void ControlBase::fadeOut (bool hideAtEnd)
{
    // A repeated call is ignored together with its hideAtEnd; the value from the call that began
    // the fade stands.
    if (fadeState == FadeState::Hidden || fadeState == FadeState::FadingOut)
        return;
    // During a fade-in the weight is only partial. Saving 0.3 on the way to 0.8 would make the
    // next fade-in end at 0.3.
    if (fadeState == FadeState::Visible)
        savedOpacity = mBlend.mWeight;
    if (resizeState == 1)
    {
        fadeState = FadeState::Hidden;
        mBlend.mWeight = 0.f;
        Hide (hideAtEnd);
        return;
    }
    fadeState = FadeState::FadingOut;
    SetAnimation ([hideAtEnd] (IControl* c)
                  { static_cast<ControlBase*> (c)->fadeOutStep (hideAtEnd); },
                  style.animationMs);
}

void ControlBase::setOpacity (float weight)
{
    // Both fade steps read this on each frame, so a running fade scales to the new level from its
    // next step.
    savedOpacity = weight;
    if (fadeState == FadeState::Visible)
        mBlend = iplug::igraphics::IBlend (iplug::igraphics::EBlend::Default, weight);
    SetDirty (false);
}

void ControlBase::resize (const IRECT& target)
{
    if (fadeState == FadeState::FadingIn || fadeState == FadeState::FadingOut)
    {
        // The fade keeps the animation, so the new rectangle applies at once.
        resizeState = 0;
        SetTargetAndDrawRECTs (target);
        return;
    }
    resizeState = 1;
    // Starting from the current rectangle lets a call during another resize continue from where
    // the control stands.
    resizeStart = mRECT;
    resizeTarget = target;
    SetAnimation ([] (IControl* c) { static_cast<ControlBase*> (c)->resizeStep(); },
                  style.animationMs);
}

} // namespace qm::control
