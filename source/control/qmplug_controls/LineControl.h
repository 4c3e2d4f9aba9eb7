#pragma once

#include "source/control/ControlBase.h"

namespace qm::control
{

/** A straight line from the top-left to the bottom-right corner of its drawing rectangle (a
 *  zero-width rectangle gives a vertical line, a zero-height one a horizontal line) in a
 *  palette colour and the style's line width. [main thread] */
class LineControl : public ControlBase
{
public:
    LineControl (const iplug::igraphics::IRECT& bounds, const qm::design::Style& style,
                 qm::design::color::Purpose purpose);
    ~LineControl() override = default;

    /** Takes the ends from the new drawing rectangle. */
    void OnResize() override;
    void Draw (iplug::igraphics::IGraphics& g) override;

private:
    float x1 = 0.f;
    float x2 = 0.f;
    float y1 = 0.f;
    float y2 = 0.f;
    qm::design::color::Purpose purpose;
};

} // namespace qm::control
