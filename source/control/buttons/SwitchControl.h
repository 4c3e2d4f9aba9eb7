#pragma once

#include "source/control/ControlBase.h"

#include <functional>
#include <string>

namespace qm::control
{

/** A round switch that steps through its states on each click, wrapping to the first, with
 *  its value text (an icon glyph, for instance) in the middle of the face. A linked parameter
 *  gives the number of states. [main thread] */
class SwitchControl : public ControlBase
{
public:
    /** numStates: states to step through (1 and 2 toggle 0 and 1). */
    SwitchControl (const iplug::igraphics::IRECT& bounds, int paramIdx, int numStates,
                   std::function<void (iplug::igraphics::IControl*)> action,
                   const qm::design::Style& style, const std::string& label);
    ~SwitchControl() override = default;

    /** Steps the value by 1 / (states - 1), past 1 back to 0; sends it, calls the action. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** Takes the state count from a linked parameter, places label and value field. */
    void OnInit() override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Rebuilds the two gradients from the palette. */
    void setupGraphics() override;

    int getNumStates() const { return numStates; }

private:
    int numStates;
    iplug::igraphics::IPattern hoverGradient{iplug::igraphics::EPatternType::Radial};
    iplug::igraphics::IPattern pressedGradient{iplug::igraphics::EPatternType::Radial};
};

} // namespace qm::control
