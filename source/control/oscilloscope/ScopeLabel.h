#pragma once

#include "platform/iplug/igraphics/IText.h"
#include "source/control/oscilloscope/IOscilloscopeComponent.h"

#include <string>
#include <utility>

namespace qm::control
{
/** Oscilloscope layer of one text along an edge of the scope, inset by an offset; drawn in the
 *  graphics context of the control it is drawn for. [main thread] */
class ScopeLabel final : public IOscilloscopeComponent
{
public:
    /** Opacity of the label's text colour, 0..255. */
    static constexpr int TextAlpha = 127;

    /** offset in units: x along the edge, y away from it. */
    ScopeLabel (std::string text, float offsetX, float offsetY);

    /** The label text in the palette's text colour at half opacity; the edge from the style's
     *  label position (0 left, 1 top, 2 right, 3 bottom, others draw nothing). */
    void setupGraphics (qm::design::Style const& style) override;
    void update() override {}
    void draw (ControlBase& control, iplug::igraphics::IRECT const& bounds,
               OscilloscopeSettings const& settings) override;
    void setDisabled (bool) override {}

    std::string const& getText() const noexcept { return text; }
    iplug::igraphics::IText const& getTextStyle() const noexcept { return textStyle; }
    int getPosition() const noexcept { return position; }

private:
    std::string text;
    std::pair<float, float> offset;
    iplug::igraphics::IText textStyle;
    int position = 3;
};
} // namespace qm::control
