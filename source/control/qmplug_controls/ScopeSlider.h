#pragma once

#include "source/control/ControlBase.h"

#include <functional>
#include <string>

namespace qm::control
{

/** A vertical slider drawn over other displays: a line across its width at the value, a
 *  rounded handle at its right end, and label and value text beside the handle on the side
 *  away from the nearer end. Dragging the handle sets the value; a click on the value text
 *  opens a text field; Alt-click calls the reset handler. It takes the mouse over its whole
 *  area, so the displays beneath never get it. [main thread] */
class ScopeSlider : public ControlBase
{
public:
    /** bounds: the whole area; the track is it less 8 units at top and bottom. */
    ScopeSlider (const iplug::igraphics::IRECT& bounds, float handleWidth, int paramIdx,
                 const std::function<void (iplug::igraphics::IControl*)>& action,
                 const qm::design::Style& style, const std::string& label);
    ~ScopeSlider() override = default;

    /** Alt: reset first (then the same point goes on). On the value text: text field. On the
     *  handle: press and keep the grab offset. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** While pressed: the handle follows the pointer, keeping the grab offset. */
    void OnMouseDrag (float x, float y, float dX, float dY,
                      const iplug::igraphics::IMouseMod& mod) override;
    /** Hover only over the handle; text cursor over the value text. */
    void OnMouseOver (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    void OnMouseOut() override;
    /** Takes the linked parameter's value. */
    void OnInit() override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Stores the value and lays handle, label and value text out for it. */
    void SetValue (double value, int valIdx = 0) override;

    const iplug::igraphics::IRECT& getTrackRect() const { return trackRect; }
    float getGrabOffset() const { return grabOffset; }

private:
    void layout (double value);

    float handleWidth;
    float grabOffset = 0.f;
    iplug::igraphics::IRECT trackRect;
};

} // namespace qm::control
