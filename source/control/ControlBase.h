#pragma once

#include "platform/iplug/igraphics/IControl.h"
#include "platform/iplug/igraphics/IGraphics.h"
#include "source/design/Design.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qm::control
{

/** Where a control stands in its fade cycle. */
enum class FadeState : std::int32_t
{
    Hidden = 0,
    FadingIn = 1,
    Visible = 2,
    FadingOut = 3
};

/** Common base of the library's controls: a private copy of a style, a label and a value field
 *  placed around the control's own rectangle, fade and resize animations on the framework's
 *  animation clock, a reset handler for Alt-clicks and a pressed flag. Abstract: derived
 *  controls implement Draw. [main thread] */
class ControlBase : public iplug::igraphics::IControl
{
public:
    /** bounds in units; paramIdx negative for no parameter; action called on user changes. */
    ControlBase (const iplug::igraphics::IRECT& bounds, int paramIdx,
                 const std::function<void (iplug::igraphics::IControl*)>& action,
                 const qm::design::Style& style, const std::string& label);

    /** Clears pressed; keeps the hover flag only when (x, y) lies in the drawing rectangle;
     *  redraws without action. */
    void OnMouseUp (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** Marks the control dirty without action. */
    void OnResize() override;
    /** Sets the disabled flag and redraws; the blend weight stays (the fades own it). */
    void SetDisabled (bool disable) override;

    /** Builds cached patterns and colours from the style; nothing here. */
    virtual void setupGraphics() {}
    /** Draws the label, unless hidden by the style or of zero height. */
    virtual void drawLabel (iplug::igraphics::IGraphics& g);
    /** Draws the value field: the linked parameter's display text with its unit, else
     *  valueStr; unless hidden by the style or of zero height. */
    virtual void drawValue (iplug::igraphics::IGraphics& g);
    /** Replaces the value text (no re-measure, no redraw). */
    virtual void setValueStr (const std::string& str) { valueStr = str; }
    /** Replaces the label text (no re-measure, no redraw). */
    virtual void setLabelStr (const std::string& str) { labelStr = str; }
    /** Takes palette's colours for the style and its texts, rebuilds the graphics, redraws. */
    virtual void setColors (const qm::design::color::Palette& palette);

    /** Places the label around controlRect by the style's position and spacing, measured with
     *  g (null measures nothing); switches showLabel on; grows the drawing rectangle. */
    void attachLabel (const iplug::igraphics::IGraphics* g, const std::string& label);
    /** Places the value field above, below or on the label or control; grows the drawing
     *  rectangle. */
    void attachValueField (const qm::design::ValuePosition& position);
    /** Handler that derived controls call on an Alt-click; replaces an earlier one. */
    void registerResetHandler (std::function<void()> handler)
    {
        resetHandler = std::move (handler);
    }
    /** The control's own style (modifiable). */
    qm::design::Style& getStyle() { return style; }

    /** Clears the hidden flag and fades in over the style's animationMs. */
    void fadeIn();
    /** Fades out over the style's animationMs; hides the control at the end when hideAtEnd. */
    void fadeOut (bool hideAtEnd);
    /** The opacity (blend weight, 0..1) the control shows at while visible: at once when it is
     *  visible, else as the end of its next fade-in (a fade under way keeps going). */
    void setOpacity (float weight);
    /** Animates the drawing and hit rectangles to target over the style's animationMs. */
    void resize (const iplug::igraphics::IRECT& target);

    FadeState getFadeState() const { return fadeState; }
    float getSavedOpacity() const { return savedOpacity; }
    bool isResizing() const { return resizeState != 0; }
    bool isPressed() const { return pressed; }
    const iplug::igraphics::IRECT& getControlRect() const { return controlRect; }
    const iplug::igraphics::IRECT& getLabelRect() const { return labelRect; }
    const iplug::igraphics::IRECT& getValueRect() const { return valueRect; }
    const std::string& getLabelStr() const { return labelStr; }
    const std::string& getValueStr() const { return valueStr; }

protected:
    /** The animation progress limited to 0..1. */
    double clampedProgress() const;
    /** Grows the drawing rectangle by label and value field, clears hover, calls OnResize. */
    void growToFields();
    /** Opens the text field over the value field, holding the linked parameter's display text
     *  (the value text when unlinked). */
    void openValueEntry();
    /** Hover of a control with a value field: over controlRect the control is hovered with the
     *  arrow; elsewhere it is not, with the text cursor over the value field. */
    void hoverControlOrValue (float x, float y, const iplug::igraphics::IMouseMod& mod);
    /** The pointer left: not hovered, the arrow back. */
    void leaveWithArrow();

    FadeState fadeState = FadeState::Visible;
    std::int32_t resizeState = 0;
    iplug::igraphics::IRECT controlRect;
    iplug::igraphics::IRECT labelRect;
    iplug::igraphics::IRECT valueRect;
    qm::design::Style style;
    std::string labelStr;
    std::string valueStr;
    bool pressed = false;
    std::function<void()> resetHandler;
    float savedOpacity = 1.f;

private:
    void fadeInStep();
    void fadeOutStep (bool hideAtEnd);
    void resizeStep();

    iplug::igraphics::IRECT resizeStart;
    iplug::igraphics::IRECT resizeTarget;
};

} // namespace qm::control
