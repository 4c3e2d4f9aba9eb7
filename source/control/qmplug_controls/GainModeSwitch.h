#pragma once

#include "source/control/ControlBase.h"

#include <functional>
#include <string>

namespace qm::control
{

/** A two-position pill switch, 16 units high and as wide as its bounds: the handle sits at the
 *  left end for the value 0 and at the right end for any other value; a click toggles it.
 *  Press and hover lighten the handle. [main thread] */
class GainModeSwitch : public ControlBase
{
public:
    GainModeSwitch (const iplug::igraphics::IRECT& bounds, int paramIdx,
                    std::function<void (iplug::igraphics::IControl*)> action,
                    const qm::design::Style& style, const std::string& label);
    ~GainModeSwitch() override = default;

    /** 1 when the value is exactly 0, else 0; sends it and calls the action. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** Places label and value field. */
    void OnInit() override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Stores the value and moves the handle to its end. */
    void SetValue (double value, int valIdx = 0) override;

    const iplug::igraphics::IRECT& getHandleRect() const { return handleRect; }
    const iplug::igraphics::IRECT& getOffRect() const { return offRect; }
    const iplug::igraphics::IRECT& getOnRect() const { return onRect; }

private:
    iplug::igraphics::IRECT handleRect;
    iplug::igraphics::IRECT offRect;
    iplug::igraphics::IRECT onRect;
};

} // namespace qm::control
