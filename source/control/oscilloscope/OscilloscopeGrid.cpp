/*
 * Paints the time lines first, then the decibel lines, and the frame last so that it covers their
 * ends. The draw splits the area into bands or halves and hands each one to the same amplitude
 * routine, telling it which edge is the loud one. Both line routines thin their lines by the
 * spacings taken from the text size, so the style has to be set before the first draw.
 */
#include "source/control/oscilloscope/OscilloscopeGrid.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/oscilloscope/ScopeScale.h"
#include "source/utils/ToString.h"

#include <cmath>

namespace qm::control
{
using iplug::igraphics::IRECT;
using qm::design::color::Purpose;

template <std::uint8_t N>
OscilloscopeGrid<N>::OscilloscopeGrid (Oscilloscope<N>& ownerIn, double timeStepSeconds,
                                       double ampStepDecibels)
    : owner (ownerIn)
    , timeStep (timeStepSeconds)
    , ampStep (ampStepDecibels)
{
}

template <std::uint8_t N>
void OscilloscopeGrid<N>::setupGraphics (qm::design::Style const& style)
{
    // Text of size 14 keeps time lines at least 42 units apart and amplitude lines at least 14.
    // Both spacings are 0 until this has run.
    minTimeSpacing = 3.f * style.valueText.mSize;
    minAmpSpacing = style.valueText.mSize;
    gridColor = style.colors.getColor (Purpose::Grid);
    centreLineColor = style.colors.getColor (Purpose::Outline);
    bandCentreLineColor = style.colors.getColor (Purpose::Frame);
    textStyle = style.valueText;
}

template <std::uint8_t N>
void OscilloscopeGrid<N>::draw (ControlBase&, IRECT const& r, OscilloscopeSettings const& settings)
{
    auto* g = owner.GetUI();
    if (! g)
        return;
    auto const* blend = owner.GetBlend();
    drawTimeGrid (*g, r);
    auto const h = r.H();
    if (settings.split)
    {
        // Each of the N channels gets a band, whether or not settings.channels lists it.
        for (std::size_t c = 0; c < N; ++c)
        {
            auto const top = r.T + float (c) * h / float (N);
            IRECT const band (r.L, top, r.R, top + h / float (N));
            if (settings.absolute)
            {
                drawAmpGrid (*g, band, settings, ! settings.flip, settings.rangeMin,
                             settings.rangeMax);
                continue;
            }
            // Half a band. With two channels and a height of 400, q is 100, so channel 1 has its
            // upper half at 200 to 300 and its lower half at 300 to 400, measured from the top.
            auto const q = h / float (2 * N);
            IRECT const upper (r.L, r.T + float (2 * c) * q, r.R, r.T + float (2 * c + 1) * q);
            IRECT const lower (r.L, r.T + float (2 * c + 1) * q, r.R, r.T + float (2 * c + 2) * q);
            drawAmpGrid (*g, upper, settings, ! settings.flip, 0.0, std::abs (settings.rangeMax));
            drawAmpGrid (*g, lower, settings, settings.flip, 0.0, std::abs (settings.rangeMin));
            g->DrawLine (bandCentreLineColor, r.L, upper.B, r.R, upper.B, blend, 1.f);
        }
    }
    else if (settings.absolute)
    {
        drawAmpGrid (*g, r, settings, ! settings.flip, settings.rangeMin, settings.rangeMax);
    }
    else
    {
        IRECT const upper (r.L, r.T, r.R, r.T + h / 2.f);
        IRECT const lower (r.L, r.T + h / 2.f, r.R, r.B);
        // Decibels need a magnitude, so the sign survives only in the choice of half. A range of
        // -1 to 0.5 gives 0.5 above and 1 below the centre; with flip the two swap. Both halves
        // run from their loud outer edge to silence at the centre.
        auto const top = std::abs (settings.flip ? settings.rangeMin : settings.rangeMax);
        auto const bottom = std::abs (settings.flip ? settings.rangeMax : settings.rangeMin);
        drawAmpGrid (*g, upper, settings, true, 0.0, top);
        drawAmpGrid (*g, lower, settings, false, 0.0, bottom);
        auto const centre = (r.T + r.B) * 0.5f;
        g->DrawLine (centreLineColor, r.L, centre, r.R, centre, blend, 1.f);
    }

    auto const& style = owner.getStyle();
    if (style.lineWidth > 0.f)
        g->DrawRect (style.colors.getColor (Purpose::Frame), r, blend, style.lineWidth);
}

template <std::uint8_t N>
void OscilloscopeGrid<N>::drawTimeGrid (iplug::igraphics::IGraphics& g, IRECT const& r) const
{
    if (! showTimeGrid)
        return;
    auto const window = owner.getProcessor().getWindowSeconds();
    auto const w = r.W();
    // Distance between unthinned lines. A step of 0.01 s in a 0.1 s window 400 units wide gives
    // 40; with a minimum of 42, m becomes 2, so 5 lines stand 80 apart and are labelled 0.02 s
    // apart, the last on the right edge.
    auto const px = static_cast<float> (timeStep * double (w) / window);
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // distances.
    if (! (px > 0.f) || ! std::isfinite (px))
        return;
    // Thinned by whole steps so that lines stay minTimeSpacing apart.
    auto const m = std::max (std::ceil (minTimeSpacing / px), 1.f);
    auto const spacing = px * m;
    auto const labelStep = timeStep * double (m);
    auto const count = static_cast<int> (std::floor (w / spacing));
    if (count <= 0)
        return;
    auto const firstX = static_cast<float> (double (w) * labelStep / window + double (r.L));
    auto const* blend = owner.GetBlend();
    for (int j = 0; j < count; ++j)
    {
        auto const x = float (j) * spacing + firstX;
        g.DrawVerticalLine (gridColor, x, r.T, r.B, blend, 1.f);
        if (! showTimeLabels)
            continue;
        auto const text = qm::utils::toStringWithPrecision (double (j) * labelStep + labelStep, 2);
        g.DrawText (textStyle, text.c_str(),
                    IRECT (x, r.T, float (j + 1) * spacing + firstX, r.B - 2.f), blend);
    }
}

// Draws one decibel scale in r, with high at the top edge if fromTop is set and at the bottom edge
// otherwise. low and high are linear amplitudes.
template <std::uint8_t N>
void OscilloscopeGrid<N>::drawAmpGrid (iplug::igraphics::IGraphics& g, IRECT const& r,
                                       OscilloscopeSettings const& settings, bool fromTop,
                                       double low, double high) const
{
    using oscilloscope::decibelsOf;
    if (! showAmpGrid)
        return;
    auto const maxDb = decibelsOf (high);
    auto const minDb = decibelsOf (low);
    // A step or range the loop below could never finish with draws nothing.
    if (! (ampStep > 0.0) || ! std::isfinite (ampStep) || ! std::isfinite (maxDb) ||
        ! std::isfinite (minDb))
        return;
    auto const dir = fromTop ? 1.0 : -1.0;
    auto const base = double (fromTop ? r.T : r.B);
    auto const h = double (r.H());
    auto const yOf = [&] (double level)
    {
        // Even spacing in decibels: from 0 down to -60 dB over 300 units, -12 dB lies 60 units
        // from the loud edge.
        if (settings.absolute)
            return static_cast<float> (base + dir * h * (level - maxDb) / (minDb - maxDb));
        // Spacing follows linear amplitude, to match a trace drawn on a linear scale. With high at
        // 0 dB and a height of 100, -6 dB lies about 50 units from the loud edge and -20 dB lies
        // 90.
        return static_cast<float> (base +
                                   dir * h * (1.0 - std::pow (10.0, (level - maxDb) * 0.05)));
    };
    auto const* blend = owner.GetBlend();
    auto const size = textStyle.mSize;
    // Puts the label on the side of its line that faces the loud edge.
    auto const labelShift = fromTop ? -size : 0.f;
    auto lastY = static_cast<float> (base);
    // Levels are multiples of the step: from 0 dB with a step of 6 the loop tries -6, -12 and so
    // on.
    auto level = std::floor (maxDb / ampStep) * ampStep;
    while (true)
    {
        // Lowered before the tests, so a skipped line still moves the loop towards its end.
        level -= ampStep;
        auto const y = yOf (level);
        if (minDb >= level)
            break;
        // Measured from the last line drawn, not the last one tried. At height 100 and spacing 14,
        // -18 dB (87.4) is too close to -12 dB (74.9) and is left out, but -24 dB (93.7) is drawn.
        if (! std::isfinite (y) || std::abs (y - lastY) < minAmpSpacing)
            continue;
        g.DrawHorizontalLine (gridColor, y, r.L, r.R, blend, 1.f);
        auto const text = qm::utils::toStringWithPrecision (level, 1);
        g.DrawText (textStyle, text.c_str(),
                    IRECT (r.L + 2.f, y + labelShift, r.R, y + labelShift + size), blend);
        lastY = y;
    }
}

template class OscilloscopeGrid<1>;
template class OscilloscopeGrid<2>;
} // namespace qm::control
