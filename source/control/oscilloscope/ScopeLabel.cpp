/*
 * Draws a fixed text along one edge of the scope. Style setup picks the edge and the text style,
 * and must run before drawing; the draw then places a strip one text size thick, inset by the
 * offset.
 */
#include "source/control/oscilloscope/ScopeLabel.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/ControlBase.h"

namespace qm::control
{
using iplug::igraphics::IRECT;

ScopeLabel::ScopeLabel (std::string textIn, float offsetX, float offsetY)
    : text (std::move (textIn))
    , offset (offsetX, offsetY)
{
}

void ScopeLabel::setupGraphics (qm::design::Style const& style)
{
    auto colour = style.colors.getColor (qm::design::color::Purpose::Text);
    // Replaces the palette's own alpha, so the label's opacity does not depend on the theme.
    colour.A = TextAlpha;
    textStyle = style.labelText.WithFGColor (colour);
    position = style.labelPosition;
}

void ScopeLabel::draw (ControlBase& control, IRECT const& r, OscilloscopeSettings const&)
{
    auto* g = control.GetUI();
    if (! g)
        return;
    auto const [x, y] = offset;
    auto const s = textStyle.mSize;
    // Works on a copy, so the stored style stays unrotated for the horizontal edges.
    auto rotated = [this] (float angle)
    {
        auto style = textStyle;
        style.mAngle = angle;
        return style;
    };
    auto const* blend = control.GetBlend();
    // 0 is left, 1 top, 2 right and 3 bottom; other values draw nothing. With x at 4 and size 12,
    // the right strip spans R - 16 to R - 4.
    switch (position)
    {
        case 0:
            g->DrawText (rotated (-90.f), text.c_str(),
                         IRECT (r.L + x, r.T + y, r.L + x + s, r.B - y), blend);
            break;
        case 1:
            g->DrawText (textStyle, text.c_str(), IRECT (r.L + x, r.T + y, r.R - x, r.T + y + s),
                         blend);
            break;
        case 2:
            g->DrawText (rotated (90.f), text.c_str(),
                         IRECT (r.R - x - s, r.T + y, r.R - x, r.B - y), blend);
            break;
        case 3:
            g->DrawText (textStyle, text.c_str(), IRECT (r.L + x, r.B - y - s, r.R - x, r.B - y),
                         blend);
            break;
        default:
            break;
    }
}
} // namespace qm::control
