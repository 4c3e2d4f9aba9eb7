#pragma once

#include "source/control/ControlBase.h"

#include <functional>

namespace qm::control
{

/** A control drawn entirely by a function handed in, called with the control (rectangle,
 *  style, blend) and the graphics context. [main thread] */
class CustomDrawControl : public ControlBase
{
public:
    using DrawFunction = std::function<void (CustomDrawControl*, iplug::igraphics::IGraphics&)>;

    /** An empty drawFunction draws nothing. */
    CustomDrawControl (const iplug::igraphics::IRECT& bounds, const DrawFunction& drawFunction,
                       const qm::design::Style& style);
    ~CustomDrawControl() override = default;

    void Draw (iplug::igraphics::IGraphics& g) override;

private:
    DrawFunction drawFunction;
};

} // namespace qm::control
