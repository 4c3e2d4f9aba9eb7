#pragma once

#include "source/control/ControlBase.h"

#include <functional>
#include <string>

namespace qm::control
{

/** A round toggle with the value 0 or 1: an empty face while off, the accent gradient while on,
 *  lighter under the mouse and the pressed gradient while held. A double click toggles twice.
 *  [main thread] */
class ButtonControl : public ControlBase
{
public:
    /** The face is the largest square centred in bounds; the whole bounds take the mouse. */
    ButtonControl (const iplug::igraphics::IRECT& bounds, int paramIdx,
                   std::function<void (iplug::igraphics::IControl*)> action,
                   const qm::design::Style& style, const std::string& label);
    ~ButtonControl() override = default;

    /** Toggles: 1 when the value is exactly 0, else 0; sends it and calls the action. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** Places label and value field. */
    void OnInit() override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Rebuilds the three gradients from the palette. */
    void setupGraphics() override;

private:
    iplug::igraphics::IPattern onGradient{iplug::igraphics::EPatternType::Radial};
    iplug::igraphics::IPattern hoverGradient{iplug::igraphics::EPatternType::Radial};
    iplug::igraphics::IPattern pressedGradient{iplug::igraphics::EPatternType::Radial};
};

} // namespace qm::control
