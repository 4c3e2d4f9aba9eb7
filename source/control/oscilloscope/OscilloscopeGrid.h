#pragma once

#include "platform/iplug/igraphics/IColor.h"
#include "platform/iplug/igraphics/IText.h"
#include "source/control/oscilloscope/IOscilloscopeComponent.h"
#include "source/control/oscilloscope/Oscilloscope.h"

#include <cstdint>

namespace iplug::igraphics
{
class IGraphics;
}

namespace qm::control
{
/**
 * Oscilloscope layer under the traces: vertical time lines, amplitude lines in decibels with
 * their labels (lines crowding closer than one label height are left out), the centre lines of
 * a bipolar scale and the frame. Draws into its owner's graphics context. [main thread]
 */
template <std::uint8_t N>
class OscilloscopeGrid final : public IOscilloscopeComponent
{
public:
    /** owner must outlive the layer; timeStep in seconds between time lines before thinning;
     *  ampStep in dB between amplitude lines (positive). */
    OscilloscopeGrid (Oscilloscope<N>& owner, double timeStepSeconds, double ampStepDecibels);

    /** Spacings from the value text's size, colours from the palette, the value text. */
    void setupGraphics (qm::design::Style const& style) override;
    void update() override {}
    void draw (ControlBase& control, iplug::igraphics::IRECT const& bounds,
               OscilloscopeSettings const& settings) override;
    void setDisabled (bool) override {}

    void setShowTimeGrid (bool show) noexcept { showTimeGrid = show; }
    void setShowAmpGrid (bool show) noexcept { showAmpGrid = show; }
    void setShowTimeLabels (bool show) noexcept { showTimeLabels = show; }
    /** Smallest distances between time lines and between amplitude lines, units. */
    float getMinTimeSpacing() const noexcept { return minTimeSpacing; }
    float getMinAmpSpacing() const noexcept { return minAmpSpacing; }
    iplug::igraphics::IText const& getTextStyle() const noexcept { return textStyle; }

private:
    void drawTimeGrid (iplug::igraphics::IGraphics& g, iplug::igraphics::IRECT const& r) const;
    void drawAmpGrid (iplug::igraphics::IGraphics& g, iplug::igraphics::IRECT const& r,
                      OscilloscopeSettings const& settings, bool fromTop, double low,
                      double high) const;

    Oscilloscope<N>& owner;
    double timeStep;
    double ampStep;
    float minTimeSpacing = 0.f;
    float minAmpSpacing = 0.f;
    bool showTimeGrid = true;
    bool showAmpGrid = true;
    bool showTimeLabels = false;
    iplug::igraphics::IColor gridColor;
    iplug::igraphics::IColor centreLineColor;
    iplug::igraphics::IColor bandCentreLineColor;
    iplug::igraphics::IText textStyle;
};

extern template class OscilloscopeGrid<1>;
extern template class OscilloscopeGrid<2>;
} // namespace qm::control
