#pragma once

#include "source/control/ControlBase.h"

#include <functional>
#include <string>
#include <utility>

namespace qm::control
{

/** A rotary knob: a value arc and a pointer over an angle range, vertical drag and the wheel
 *  change the value, a click on the value text opens a text field, Alt-click calls the reset
 *  handler. Hover shows only over the knob square. [main thread] */
class KnobControl : public ControlBase
{
public:
    /** Fine steps: a wheel notch moves the value by this share of the range... */
    static constexpr double wheelStep = 0.01;
    /** ...and Shift scales wheel notches and drags by this factor. */
    static constexpr double fineFactor = 0.1;

    /** The knob is the largest square centred in bounds. angles: degrees of value 0 and 1 (0
     *  up, clockwise; the second may exceed 360). textToValue (may be empty) converts a typed
     *  number of an unlinked knob into its value. gearing: units of drag per unit of knob
     *  height for the whole range. */
    KnobControl (const iplug::igraphics::IRECT& bounds, int paramIdx,
                 std::function<void (iplug::igraphics::IControl*)> action,
                 const qm::design::Style& style, const std::string& label,
                 const std::pair<float, float>& angles,
                 const std::function<double (double)>& textToValue, double gearing);
    ~KnobControl() override = default;

    /** Alt with a reset handler: reset. On the value text: text field. On the knob: press. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** While pressed: up raises the value by dY / (hit height x gearing), a tenth with Shift. */
    void OnMouseDrag (float x, float y, float dX, float dY,
                      const iplug::igraphics::IMouseMod& mod) override;
    /** One notch (d = 1) moves the value by wheelStep, a tenth of it with Shift. */
    void OnMouseWheel (float x, float y, const iplug::igraphics::IMouseMod& mod, float d) override;
    /** Hover only over the knob square; text cursor over the value text. */
    void OnMouseOver (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    void OnMouseOut() override;
    /** Takes the linked parameter's value, places label and value field, and makes the whole
     *  area the hit rectangle. */
    void OnInit() override;
    /** Typed text of an unlinked knob: a leading number (through textToValue) becomes the
     *  value; anything else is ignored. */
    void OnTextEntryCompletion (const char* str, int valIdx) override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Rebuilds the hover and pressed gradients. */
    void setupGraphics() override;

    float getRadius() const { return radius; }
    float getInnerRadius() const { return innerRadius; }
    float getTrackWidth() const { return trackWidth; }
    /** Angle of the pointer for value v, degrees. */
    float angleOf (double v) const;

private:
    iplug::igraphics::IPattern hoverGradient{iplug::igraphics::EPatternType::Radial};
    iplug::igraphics::IPattern pressedGradient{iplug::igraphics::EPatternType::Radial};
    double gearing;
    float startAngle;
    float endAngle;
    float centerX;
    float centerY;
    float radius;
    float innerRadius;
    float trackWidth;
    std::function<double (double)> textToValue;
};

} // namespace qm::control
