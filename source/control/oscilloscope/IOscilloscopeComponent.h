#pragma once

#include "platform/iplug/igraphics/IRECT.h"
#include "source/control/oscilloscope/OscilloscopeSettings.h"
#include "source/design/Style.h"

namespace qm::control
{
class ControlBase;

/** A drawing layer of an oscilloscope (grid, traces, label); the scope updates and draws its
 *  layers in ascending key order and destroys them through this interface. [main thread] */
class IOscilloscopeComponent
{
public:
    virtual ~IOscilloscopeComponent() = default;
    /** Takes colours, text styles and sizes from the owning scope's style. */
    virtual void setupGraphics (qm::design::Style const& style) = 0;
    /** Called before every draw. */
    virtual void update() = 0;
    /** Draws into bounds (the scope's rectangle, units) of control. */
    virtual void draw (ControlBase& control, iplug::igraphics::IRECT const& bounds,
                       OscilloscopeSettings const& settings) = 0;
    /** The owning scope was disabled or enabled. */
    virtual void setDisabled (bool disabled) = 0;
};
} // namespace qm::control
