/*
 * Holds a control's values, flags, rectangles and animation clock, and passes changes on to the
 * parameters and the graphics context. A user change stores its value, then goes through SetDirty
 * with the action on, which clamps, sends to the delegate, calls UpdatePeers and finally runs the
 * action. A value from the delegate is stored and marked for redraw without being sent back.
 * SetAttachment supplies both pointers; until then the sends are skipped, while values, flags and
 * the action still work.
 */
#include "platform/iplug/igraphics/IControl.h"

#include "platform/iplug/igraphics/IGraphics.h"

#include <algorithm>

namespace iplug::igraphics
{

IControl::IControl (const IRECT& bounds, int paramIdx, IActionFunction action)
    : mRECT (bounds)
    , mTargetRECT (bounds)
    , vals{{paramIdx, 0.0}}
    , actionFunc (std::move (action))
{
}

IControl::IControl (const IRECT& bounds, std::initializer_list<int> params, IActionFunction action)
    : mRECT (bounds)
    , mTargetRECT (bounds)
    , actionFunc (std::move (action))
{
    for (int p : params)
        vals.push_back ({p, 0.0});
    // An empty list still yields one unlinked slot, so the default slot index 0 is valid for every
    // control.
    if (vals.empty())
        vals.push_back ({});
}

void IControl::SetAttachment (IGraphics& ui, IGEditorDelegate& dlg, int ctrlTag, const char* grp)
{
    graphics = &ui;
    delegate = &dlg;
    tag = ctrlTag;
    // Assigning a null pointer to a std::string is undefined, so null becomes the empty group.
    group = grp ? grp : "";
}

void IControl::OnMouseDown (float, float, const IMouseMod&) {}
void IControl::OnMouseUp (float, float, const IMouseMod&) {}
void IControl::OnMouseDrag (float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseWheel (float, float, const IMouseMod&, float) {}
void IControl::OnTextEntryCompletion (const char*, int) {}
void IControl::OnPopupMenuSelection (IPopupMenu*, int) {}

void IControl::OnMouseDblClick (float, float, const IMouseMod&) { SetValueToDefault (kNoValIdx); }

void IControl::OnMouseOver (float, float, const IMouseMod&)
{
    mMouseIsOver = true;
    SetDirty (false);
}

void IControl::OnMouseOut()
{
    mMouseIsOver = false;
    SetDirty (false);
}

void IControl::OnEndAnimation()
{
    // Cleared before the end action runs, so that action can install a follow-up animation without
    // having it erased here.
    animationFunc = nullptr;
    SetDirty (false);
    if (animationEndFunc)
        animationEndFunc (this);
}

void IControl::SetValue (double value, int valIdx)
{
    if (valIdx == kNoValIdx)
    {
        for (Val& v : vals)
            v.value = value;
        return;
    }
    if (valIdx >= 0 && valIdx < NVals())
        vals[static_cast<std::size_t> (valIdx)].value = value;
}

void IControl::SetValueFromDelegate (double value, int valIdx)
{
    SetValue (value, valIdx);
    SetDirty (false);
}

// The raw value is stored first and SetDirty then clamps it: an input of 1.2 reaches the parameter
// and the action as 1.0.
void IControl::SetValueFromUserInput (double value, int valIdx)
{
    SetValue (value, valIdx);
    SetDirty (true, valIdx);
}

void IControl::SetValueToDefault (int valIdx)
{
    for (int v = 0; v < NVals(); ++v)
    {
        if (valIdx != kNoValIdx && v != valIdx)
            continue;
        const int paramIdx = GetParamIdx (v);
        // Slots without a parameter, or whose parameter reports no default, keep their value; the
        // SetDirty below still triggers the action for them.
        if (delegate && paramIdx >= 0)
            if (auto def = delegate->GetParamDefaultNormalized (paramIdx))
                SetValue (*def, v);
    }
    SetDirty (true, valIdx);
}

double IControl::GetValue (int valIdx) const
{
    if (valIdx < 0 || valIdx >= NVals())
        return 0.0;
    return vals[static_cast<std::size_t> (valIdx)].value;
}

int IControl::GetParamIdx (int valIdx) const
{
    if (valIdx < 0 || valIdx >= NVals())
        return kNoParameter;
    return vals[static_cast<std::size_t> (valIdx)].paramIdx;
}

void IControl::SetParamIdx (int paramIdx, int valIdx)
{
    if (valIdx >= 0 && valIdx < NVals())
        vals[static_cast<std::size_t> (valIdx)].paramIdx = paramIdx;
}

const IParam* IControl::GetParam (int valIdx) const
{
    const int paramIdx = GetParamIdx (valIdx);
    if (! delegate || paramIdx < 0)
        return nullptr;
    return delegate->GetParam (paramIdx);
}

int IControl::LinkedToParam (int paramIdx) const
{
    // The sign test keeps kNoParameter from matching an unlinked slot, which stores the same -1.
    // With duplicate links the lowest slot wins.
    for (int v = 0; v < NVals(); ++v)
        if (paramIdx >= 0 && GetParamIdx (v) == paramIdx)
            return v;
    return kNoValIdx;
}

void IControl::SetDirty (bool triggerAction, int valIdx)
{
    dirty = true;
    if (! triggerAction)
        return;
    for (int v = 0; v < NVals(); ++v)
    {
        if (valIdx != kNoValIdx && v != valIdx)
            continue;
        Val& val = vals[static_cast<std::size_t> (v)];
        // The clamped value is written back, so the parameter, UpdatePeers and the action see the
        // same number. Without triggerAction this is not reached, and an out-of-range value stays
        // stored.
        val.value = std::clamp (val.value, 0.0, 1.0);
        if (delegate && val.paramIdx >= 0)
            delegate->SendParameterValueFromUI (val.paramIdx, val.value);
        if (graphics && val.paramIdx >= 0)
            graphics->UpdatePeers (this, v);
    }
    // Runs once per call, after all selected slots are sent, and also for controls with no linked
    // parameter.
    if (actionFunc)
        actionFunc (this);
}

void IControl::Hide (bool hide)
{
    hidden = hide;
    SetDirty (false);
}

void IControl::SetDisabled (bool disable)
{
    disabled = disable;
    mBlend.mWeight = disable ? GRAYED_ALPHA : 1.f;
    SetDirty (false);
}

void IControl::SetRECT (const IRECT& bounds)
{
    // The old area must be reported before mRECT is overwritten; the dirty flag covers the new
    // one.
    if (graphics)
        graphics->SetAreaDirty (mRECT);
    mRECT = bounds;
    mMouseIsOver = false;
    dirty = true;
    OnResize();
}

void IControl::SetTargetAndDrawRECTs (const IRECT& bounds)
{
    // Set before SetRECT, so that an OnResize override already sees both new rectangles.
    mTargetRECT = bounds;
    SetRECT (bounds);
}

void IControl::SetAnimation (IAnimationFunction func, int durationMs)
{
    animationFunc = std::move (func);
    StartAnimation (durationMs);
}

void IControl::StartAnimation (int durationMs)
{
    animationStartMs = graphics ? graphics->GetTimeMs() : 0.0;
    animationDurationMs = static_cast<double> (durationMs);
}

double IControl::GetAnimationProgress() const
{
    if (! animationFunc)
        return 0.0;
    // A zero or negative duration counts as finished at once, which also avoids dividing by zero.
    if (animationDurationMs <= 0.0)
        return 1.0;
    // Without a graphics context there is no clock, so progress stays 0. With a start of 1000 ms
    // and a duration of 200 ms, a time of 1050 gives 0.25 and 1300 gives 1.5; the step function
    // must handle values past 1.
    const double now = graphics ? graphics->GetTimeMs() : animationStartMs;
    return (now - animationStartMs) / animationDurationMs;
}

void IControl::Animate()
{
    if (! animationFunc)
        return;
    // The step may end the animation and so destroy the stored function: run a copy.
    IAnimationFunction step = animationFunc;
    step (this);
}

void IControl::PromptUserInput (const IRECT& bounds, int valIdx)
{
    if (! graphics)
        return;
    // Stays empty for an unlinked slot, so the entry opens blank.
    std::string str;
    if (delegate && GetParamIdx (valIdx) >= 0)
        str = delegate->GetParamDisplay (GetParamIdx (valIdx), false);
    graphics->CreateTextEntry (*this, mText, bounds, str.c_str(), valIdx);
}

IPanelControl::IPanelControl (const IRECT& bounds, const IPattern& p)
    : IControl (bounds)
    , pattern (p)
{
    SetIgnoreMouse (true);
}

void IPanelControl::Draw (IGraphics& g)
{
    g.PathRect (mRECT);
    // Passing mBlend is what makes SetDisabled dim the panel.
    g.PathFill (pattern, {}, &mBlend);
}

void IPanelControl::SetPattern (const IPattern& p)
{
    pattern = p;
    SetDirty (false);
}

} // namespace iplug::igraphics
