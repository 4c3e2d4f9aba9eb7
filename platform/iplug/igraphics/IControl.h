#pragma once

#include "platform/iplug/igraphics/IGraphicsStructs.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace iplug
{
class IParam;
}

namespace iplug::igraphics
{

class IControl;
class IGraphics;
class IGEditorDelegate;
class IPopupMenu;

/** Called with the control when its value changes from the user, or when an animation ends. */
using IActionFunction = std::function<void (IControl*)>;
/** Called once per frame with the control while an animation runs. */
using IAnimationFunction = std::function<void (IControl*)>;

/** Parameter index meaning "no parameter linked". */
inline constexpr int kNoParameter = -1;
/** Value index meaning "every value slot". */
inline constexpr int kNoValIdx = -1;
/** Control tag meaning "no tag". */
inline constexpr int kNoTag = -1;
/** Blend weight of a disabled control (the default SetDisabled). */
inline constexpr float GRAYED_ALPHA = 0.25f;

/** Base of every control of an editor: drawing rectangle (the area it occupies and is redrawn
 *  in) and hit rectangle (where the mouse reaches it), normalised values 0..1 in value slots
 *  optionally linked to parameters, flags, blend weight, one animation function, and the mouse
 *  and text-entry callbacks that IGraphics dispatches. Owned by the IGraphics it is attached to.
 *  [main thread] */
class IControl
{
public:
    /** One value slot linked to paramIdx (kNoParameter for none); bounds in units. */
    explicit IControl (const IRECT& bounds, int paramIdx = kNoParameter,
                       IActionFunction actionFunc = nullptr);
    /** One value slot per parameter index given. */
    IControl (const IRECT& bounds, std::initializer_list<int> params,
              IActionFunction actionFunc = nullptr);
    IControl (const IControl&) = delete;
    IControl& operator= (const IControl&) = delete;
    virtual ~IControl() = default;

    /** Draws the control; called by the frame loop with a clip on its drawing rectangle. */
    virtual void Draw (IGraphics& g) = 0;

    /** Called once when attached, after the graphics context and delegate are set. */
    virtual void OnInit() {}
    /** Called after OnInit when attached. */
    virtual void OnAttached() {}

    /** A button went down over the hit rectangle (x, y in units); the control now holds the
     *  mouse. Default: nothing. */
    virtual void OnMouseDown (float x, float y, const IMouseMod& mod);
    /** The button went up after a press on this control, wherever the pointer is. */
    virtual void OnMouseUp (float x, float y, const IMouseMod& mod);
    /** Pointer moved by (dX, dY) with a button held, after a mouse-down on this control. */
    virtual void OnMouseDrag (float x, float y, float dX, float dY, const IMouseMod& mod);
    /** Default: resets the value slots to their parameters' defaults. */
    virtual void OnMouseDblClick (float x, float y, const IMouseMod& mod);
    /** d is the vertical scroll amount of the event (positive up). */
    virtual void OnMouseWheel (float x, float y, const IMouseMod& mod, float d);
    /** Default: sets the mouse-over flag and marks the control dirty. */
    virtual void OnMouseOver (float x, float y, const IMouseMod& mod);
    /** Default: clears the mouse-over flag and marks the control dirty. */
    virtual void OnMouseOut();
    /** Typed text confirmed in a text entry opened by this control; str never null. */
    virtual void OnTextEntryCompletion (const char* str, int valIdx);
    /** A popup menu opened by this control closed: menu is null when dismissed. */
    virtual void OnPopupMenuSelection (IPopupMenu* menu, int valIdx);
    /** A key went down while the pointer was over the control; true when it was used. */
    virtual bool OnKeyDown (float /*x*/, float /*y*/, const IKeyPress& /*key*/) { return false; }
    /** A key went up while the pointer was over the control; true when it was used. */
    virtual bool OnKeyUp (float /*x*/, float /*y*/, const IKeyPress& /*key*/) { return false; }
    /** Called after the drawing rectangle changed. */
    virtual void OnResize() {}
    /** Called after the graphics context changed its scale. */
    virtual void OnRescale() {}
    /** Ends the running animation: removes the animation function, marks dirty and calls the
     *  end-of-animation action if one is set. */
    virtual void OnEndAnimation();

    /** Stores value (normalised, not clamped here) in slot valIdx (kNoValIdx: every slot). */
    virtual void SetValue (double value, int valIdx = 0);
    /** A value from outside (host, restore): stored and redrawn, no action, no parameter
     *  write. */
    virtual void SetValueFromDelegate (double value, int valIdx = 0);
    /** A value from the user (text entry): stored, sent to the parameter, action called. */
    virtual void SetValueFromUserInput (double value, int valIdx = 0);
    /** Sets slot valIdx (kNoValIdx: all) to its parameter's default and triggers the action. */
    virtual void SetValueToDefault (int valIdx = kNoValIdx);
    /** Value of slot valIdx (0 when out of range). */
    double GetValue (int valIdx = 0) const;
    /** Number of value slots (at least 1). */
    int NVals() const { return static_cast<int> (vals.size()); }
    /** Parameter linked to slot valIdx, or kNoParameter. */
    int GetParamIdx (int valIdx = 0) const;
    /** Links slot valIdx to paramIdx (kNoParameter unlinks). */
    void SetParamIdx (int paramIdx, int valIdx = 0);
    /** The parameter linked to slot valIdx, or null (none, or not attached). */
    const IParam* GetParam (int valIdx = 0) const;
    /** Slot index linked to paramIdx, or kNoValIdx. */
    int LinkedToParam (int paramIdx) const;

    /** Marks the control for redraw. With triggerAction, clamps the values of slot valIdx
     *  (kNoValIdx: all) to 0..1, sends them to linked parameters and calls the action. */
    virtual void SetDirty (bool triggerAction = true, int valIdx = kNoValIdx);
    /** Asked by the frame loop once per frame. */
    virtual bool IsDirty() { return dirty; }
    /** Clears the dirty flag (the frame loop, after collecting the area). */
    void SetClean() { dirty = false; }

    /** Sets the hidden flag and marks dirty; hidden controls are neither drawn nor hit. */
    virtual void Hide (bool hide);
    bool IsHidden() const { return hidden; }
    /** Sets the disabled flag, dims the blend weight to GRAYED_ALPHA (or back to 1) and marks
     *  dirty. Disabled controls get no mouse events unless SetMouseEventsWhenDisabled. */
    virtual void SetDisabled (bool disable);
    bool IsDisabled() const { return disabled; }
    void SetMouseEventsWhenDisabled (bool allow) { mouseEventsWhenDisabled = allow; }
    bool GetMouseEventsWhenDisabled() const { return mouseEventsWhenDisabled; }
    /** Hit testing skips a control that ignores the mouse. */
    void SetIgnoreMouse (bool ignore) { ignoreMouse = ignore; }
    bool GetIgnoreMouse() const { return ignoreMouse; }
    /** A double click then arrives as a second OnMouseDown. */
    void SetDblAsSingleClick (bool single) { dblAsSingleClick = single; }
    bool GetDblAsSingleClick() const { return dblAsSingleClick; }
    bool GetMouseIsOver() const { return mMouseIsOver; }
    /** True when (x, y) hits the control: inside the hit rectangle. */
    virtual bool IsHit (float x, float y) const { return mTargetRECT.Contains (x, y); }

    /** Drawing rectangle. */
    const IRECT& GetRECT() const { return mRECT; }
    /** Replaces the drawing rectangle (old and new area redrawn), clears mouse-over, calls
     *  OnResize. */
    void SetRECT (const IRECT& bounds);
    /** Hit rectangle. */
    const IRECT& GetTargetRECT() const { return mTargetRECT; }
    void SetTargetRECT (const IRECT& bounds) { mTargetRECT = bounds; }
    /** Sets both rectangles, clears mouse-over, calls OnResize. */
    void SetTargetAndDrawRECTs (const IRECT& bounds);

    /** The blend every drawing of the control uses; weight 0..1. */
    const IBlend* GetBlend() const { return &mBlend; }
    void SetBlend (const IBlend& blend) { mBlend = blend; }
    /** The control's text style. */
    const IText& GetText() const { return mText; }
    virtual void SetText (const IText& text) { mText = text; }

    int GetTag() const { return tag; }
    const std::string& GetGroup() const { return group; }
    /** The graphics context, null until attached. */
    IGraphics* GetUI() const { return graphics; }
    /** The plug-in behind the graphics context, null until attached. */
    IGEditorDelegate* GetDelegate() const { return delegate; }

    void SetActionFunction (IActionFunction func) { actionFunc = std::move (func); }
    const IActionFunction& GetActionFunction() const { return actionFunc; }
    /** Called each time an animation of this control ends (OnEndAnimation). */
    void SetAnimationEndActionFunction (IActionFunction func)
    {
        animationEndFunc = std::move (func);
    }

    /** Installs func as the animation function (null removes it) without restarting the clock. */
    void SetAnimation (IAnimationFunction func) { animationFunc = std::move (func); }
    /** Installs func and starts the clock with durationMs. */
    void SetAnimation (IAnimationFunction func, int durationMs);
    /** Restarts the animation clock: now, with durationMs. */
    void StartAnimation (int durationMs);
    const IAnimationFunction& GetAnimationFunction() const { return animationFunc; }
    /** Elapsed time over duration (may exceed 1); 0 without an animation function. */
    double GetAnimationProgress() const;
    /** Runs the animation function once (the frame loop). */
    void Animate();

    /** Opens a text entry over bounds with the linked parameter's display text (or str). */
    void PromptUserInput (const IRECT& bounds, int valIdx = 0);

    /** Set by IGraphics::AttachControl. */
    void SetAttachment (IGraphics& ui, IGEditorDelegate& dlg, int ctrlTag, const char* grp);

protected:
    IRECT mRECT;
    IRECT mTargetRECT;
    IBlend mBlend;
    IText mText;
    bool mMouseIsOver = false;

private:
    struct Val
    {
        int paramIdx = kNoParameter;
        double value = 0.0;
    };

    std::vector<Val> vals;
    IActionFunction actionFunc;
    IActionFunction animationEndFunc;
    IAnimationFunction animationFunc;
    double animationStartMs = 0.0;
    double animationDurationMs = 0.0;
    IGraphics* graphics = nullptr;
    IGEditorDelegate* delegate = nullptr;
    std::string group;
    int tag = kNoTag;
    bool dirty = true;
    bool hidden = false;
    bool disabled = false;
    bool ignoreMouse = false;
    bool dblAsSingleClick = false;
    bool mouseEventsWhenDisabled = false;
};

/** A control that fills its rectangle with a pattern; the panel background. Ignores the
 *  mouse. */
class IPanelControl : public IControl
{
public:
    IPanelControl (const IRECT& bounds, const IPattern& pattern);
    void Draw (IGraphics& g) override;
    /** Replaces the pattern and marks dirty. */
    void SetPattern (const IPattern& p);
    const IPattern& GetPattern() const { return pattern; }

private:
    IPattern pattern;
};

} // namespace iplug::igraphics
