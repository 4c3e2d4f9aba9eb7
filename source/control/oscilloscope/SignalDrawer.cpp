/*
 * Turns the min/max pairs that the owner's processor keeps per channel into stroked outlines.
 * setupGraphics has to run first, because draw skips a channel that has no pattern yet. draw then
 * picks the channel's rectangle, and drawSignal maps the pairs to y through VerticalMap and
 * strokes the path. Graphics context, data and blend come from the owner, not from the control
 * passed to draw.
 */
#include "source/control/oscilloscope/SignalDrawer.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "source/control/oscilloscope/ScopeScale.h"

#include <algorithm>

namespace qm::control
{
using iplug::igraphics::IRECT;

namespace
{
// Value to y, in single precision: linear in decibels (absolute) or in amplitude.
struct VerticalMap
{
    VerticalMap (IRECT const& r, OscilloscopeSettings const& settings)
        : absolute (settings.absolute)
        , top (r.T)
        , bottom (r.B)
    {
        auto const low = absolute
                             ? static_cast<float> (oscilloscope::decibelsOf (settings.rangeMin))
                             : static_cast<float> (settings.rangeMin);
        auto const high = absolute
                              ? static_cast<float> (oscilloscope::decibelsOf (settings.rangeMax))
                              : static_cast<float> (settings.rangeMax);
        auto const yLow = settings.flip ? r.T : r.B;
        auto const yHigh = settings.flip ? r.B : r.T;
        // A straight line through (low, yLow) and (high, yHigh). With top 0, bottom 100 and a
        // linear range of -1 to 1, slope is -50 and intercept 50, so 0.5 lands at y 25; flip swaps
        // the two ends.
        slope = (yHigh - yLow) / (high - low);
        intercept = yLow - slope * low;
    }

    float operator() (double value) const noexcept
    {
        auto const v = static_cast<float> (value);
        auto const shown = absolute ? oscilloscope::decibelsOf (v) : v;
        auto const y = slope * shown + intercept;
        // Onto the edge when beyond the range; the order of min sends NaN to the bottom.
        return y < top ? top : std::min (bottom, y);
    }

    bool absolute;
    float top;
    float bottom;
    float slope = 0.f;
    float intercept = 0.f;
};
} // namespace

template <std::uint8_t N>
SignalDrawer<N>::SignalDrawer (Oscilloscope<N>& ownerIn)
    : owner (ownerIn)
{
    // Corners narrower than about 90 degrees are bevelled, since 1 / sin (45 degrees) is 1.414;
    // otherwise steep traces would grow long spikes.
    strokeOptions.mMiterLimit = MiterLimit;
    strokeOptions.mPreserve = false;
    strokeOptions.mCapOption = iplug::igraphics::ELineCap::Butt;
    strokeOptions.mJoinOption = iplug::igraphics::ELineJoin::Miter;
}

template <std::uint8_t N>
void SignalDrawer<N>::setupGraphics (qm::design::Style const& style)
{
    using qm::design::color::Purpose;
    // A repeated setup must replace the colours, because the index in this list is the channel
    // number.
    patterns.clear();
    patterns.emplace_back (style.colors.getColor (Purpose::AccentStrong));
    patterns.emplace_back (style.colors.getColor (Purpose::Accent));
}

template <std::uint8_t N>
void SignalDrawer<N>::draw (ControlBase&, IRECT const& r, OscilloscopeSettings const& settings)
{
    auto* g = owner.GetUI();
    if (! g)
        return;
    auto const h = r.H();
    for (auto const c : settings.channels)
    {
        if (c >= N || c >= patterns.size())
            continue;
        // Split bands share the height equally: with N = 2 and a height of 100, channel 1 covers
        // 50 to 100 below the top.
        auto const top = r.T + float (c) * h / float (N);
        drawSignal (*g, c, settings.split ? IRECT (r.L, top, r.R, top + h / float (N)) : r,
                    settings);
    }
}

template <std::uint8_t N>
void SignalDrawer<N>::drawSignal (iplug::igraphics::IGraphics& g, std::size_t channel,
                                  IRECT const& r, OscilloscopeSettings const& settings) const
{
    if (disabled)
        return;
    g.PathClear();
    auto const& ring = owner.getProcessor().getMinMax (channel);
    auto const count = std::min (owner.getProcessor().getPoints(), ring.size());
    // One point spans no width, and xStep divides by count - 1.
    if (count >= 2)
    {
        VerticalMap const y (r, settings);
        // The newest pairs sit at the end: 512 stored and 100 wanted start at index 412.
        auto const first = ring.size() - count;
        auto const xStep = r.W() / float (count - 1);
        auto previousMin = y (ring[first].first);
        auto previousMax = y (ring[first].second);
        for (std::size_t i = 1; i < count; ++i)
        {
            auto const& pair = ring[first + i];
            auto const x = r.L + float (i) * xStep;
            auto const previousX = r.L + float (i - 1) * xStep;
            auto const yMin = y (pair.first);
            auto const yMax = y (pair.second);
            // Three sides of a box, open at x: back along the minima, down or up the previous
            // column, forward along the maxima. The next step draws the column at x, so the last
            // one stays open.
            g.PathMoveTo (x, yMin);
            g.PathLineTo (previousX, previousMin);
            g.PathLineTo (previousX, previousMax);
            g.PathLineTo (x, yMax);
            previousMin = yMin;
            previousMax = yMax;
        }
    }
    g.PathStroke (patterns[channel], 1.f, strokeOptions, owner.GetBlend());
}

// Pairs with the extern declarations in the header; another N needs a line in both places.
template class SignalDrawer<1>;
template class SignalDrawer<2>;
} // namespace qm::control
