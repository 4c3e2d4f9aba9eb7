#pragma once

#include "platform/iplug/igraphics/IGraphicsStructs.h"
#include "source/control/oscilloscope/IOscilloscopeComponent.h"
#include "source/control/oscilloscope/Oscilloscope.h"

#include <cstdint>
#include <vector>

namespace iplug::igraphics
{
class IGraphics;
}

namespace qm::control
{
/**
 * Oscilloscope layer of the traces: per drawn channel one stroked min/max envelope of the
 * window's points, oldest at the left edge, newest at the right, every value kept inside the
 * rectangle. Draws nothing while disabled. [main thread]
 */
template <std::uint8_t N>
class SignalDrawer final : public IOscilloscopeComponent
{
public:
    /** Miter limit of the stroke: the square root of 2 in single precision. */
    static constexpr float MiterLimit = 1.4142135f;

    /** owner must outlive the layer. */
    explicit SignalDrawer (Oscilloscope<N>& owner);

    /** Stroke colours: channel 0 AccentStrong, channel 1 Accent. */
    void setupGraphics (qm::design::Style const& style) override;
    void update() override {}
    void draw (ControlBase& control, iplug::igraphics::IRECT const& bounds,
               OscilloscopeSettings const& settings) override;
    void setDisabled (bool disabled) override { this->disabled = disabled; }

    bool isDisabled() const noexcept { return disabled; }
    std::vector<iplug::igraphics::IPattern> const& getPatterns() const noexcept { return patterns; }
    iplug::igraphics::IStrokeOptions const& getStrokeOptions() const noexcept
    {
        return strokeOptions;
    }

private:
    void drawSignal (iplug::igraphics::IGraphics& g, std::size_t channel,
                     iplug::igraphics::IRECT const& r, OscilloscopeSettings const& settings) const;

    Oscilloscope<N>& owner;
    std::vector<iplug::igraphics::IPattern> patterns;
    iplug::igraphics::IStrokeOptions strokeOptions;
    bool disabled = false;
};

extern template class SignalDrawer<1>;
extern template class SignalDrawer<2>;
} // namespace qm::control
