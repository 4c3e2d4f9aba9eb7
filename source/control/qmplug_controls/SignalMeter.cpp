/*
 * Turns the frames of a feed into moving level bars. Draw takes a waiting sample rate, drains the
 * feed, runs process on the frames and then paints from the levels and markers this leaves. Speeds
 * and times are kept in dB per second and milliseconds, and converted to per-frame factors and
 * frame counts that must be renewed whenever the rate changes. The pending rate is the meter's one
 * atomic member; the others are plain and belong to the drawing thread. OnInit has to place the
 * rectangles before the first draw.
 */
#include "source/control/qmplug_controls/SignalMeter.h"

#include "source/utils/ToString.h"

#include <algorithm>
#include <cmath>

namespace qm::control
{

using iplug::igraphics::EDirection;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IRECT;
using qm::design::color::Purpose;

template <std::uint8_t N>
SignalMeter<N>::SignalMeter (const IRECT& bounds, int paramIdx, DisplayInterface<N>& f, double rate,
                             EDirection dir, const qm::design::Style& s,
                             const std::array<std::string, N>& labels)
    : ControlBase (bounds, paramIdx, nullptr, s, "")
    , feed (f)
    , channelLabels (labels)
    , sampleRate (rate)
    , direction (dir)
{
    // The start is -80 dB, not zero: the level rises by multiplication, and a zero would never
    // leave zero.
    level.fill (1e-4);
    peakHold.fill (1e-4);
    updateRateDerived();
}

// Needs a rate above zero. Dividing by it gives dB per frame, and the factor 0.05 is the 1/20 of
// the amplitude formula: 50 dB per second at 1000 frames per second is 0.05 dB per frame, a rise
// factor of about 1.0058. At 48000 frames per second the 40 ms hold is 1920 frames.
template <std::uint8_t N>
void SignalMeter<N>::updateRateDerived()
{
    riseFactor = std::pow (10.0, (riseRate / sampleRate) * 0.05);
    fallFactor = std::pow (10.0, (-fallRate / sampleRate) * 0.05);
    levelHoldLength = static_cast<std::size_t> (levelHoldMs * sampleRate * 0.001);
    peakHoldLength = static_cast<std::size_t> (peakHoldTime * sampleRate * 0.001);
}

// The bottom is also kept as an amplitude, -80 dB being 0.0001, so that process can compare
// without a logarithm. The two bounds must differ, since fraction divides by their difference.
template <std::uint8_t N>
void SignalMeter<N>::setRange (double minDb, double maxDb)
{
    rangeMinDb = minDb;
    rangeMaxDb = maxDb;
    rangeMinAmplitude = std::pow (10.0, minDb * 0.05);
    rangeMaxAmplitude = std::pow (10.0, maxDb * 0.05);
}

template <std::uint8_t N>
void SignalMeter<N>::setRiseRate (double dbPerSecond)
{
    riseRate = dbPerSecond;
    riseFactor = std::pow (10.0, (riseRate / sampleRate) * 0.05);
}

template <std::uint8_t N>
void SignalMeter<N>::setFallRate (double dbPerSecond)
{
    fallRate = dbPerSecond;
    fallFactor = std::pow (10.0, (-fallRate / sampleRate) * 0.05);
}

// Running hold counts are not restarted; the next frame measures them against the new length.
template <std::uint8_t N>
void SignalMeter<N>::setPeakHoldTime (double ms)
{
    peakHoldTime = ms;
    peakHoldLength = static_cast<std::size_t> (peakHoldTime * sampleRate * 0.001);
}

template <std::uint8_t N>
void SignalMeter<N>::setSampleRate (double framesPerSecond)
{
    // Zero marks an empty slot, so only positive rates may be stored. Of several rates set between
    // two draws, the last one counts.
    if (framesPerSecond > 0.0)
        pendingRate.store (framesPerSecond); // seq_cst: taken once by the next draw
}

template <std::uint8_t N>
void SignalMeter<N>::takePendingRate()
{
    // Reading and clearing in one step means that a rate stored at the same moment is either taken
    // now or left for the next draw, not wiped out.
    const double rate = pendingRate.exchange (0.0); // seq_cst: pairs with setSampleRate
    if (rate <= 0.0)
        return;
    sampleRate = rate;
    updateRateDerived();
}

template <std::uint8_t N>
void SignalMeter<N>::process (const std::array<double, N>& frame)
{
    for (std::size_t ch = 0; ch < N; ++ch)
    {
        const double a = std::abs (frame[ch]);
        // The peak is the target the level climbs to; it stays until the level starts to fall.
        if (a > peak[ch])
            peak[ch] = a;
        if (peak[ch] > level[ch])
        {
            // The minimum stops the last step from overshooting the peak.
            level[ch] = std::min (level[ch] * riseFactor, peak[ch]);
            levelHoldCount[ch] = 0;
        }
        else if (++levelHoldCount[ch] > levelHoldLength && level[ch] > rangeMinAmplitude)
        {
            // The count goes up on each frame without a rise, so with a hold of 1920 frames the
            // fall begins on the 1921st. The test against the range bottom ends the fall there,
            // which keeps the level above zero and able to rise again.
            level[ch] *= fallFactor;
            // Without this the old peak would exceed the lowered level on the next frame and pull
            // it straight back up.
            peak[ch] = 0.0;
        }
        // The marker follows the smoothed level, not the raw peak. Equality counts too, so the
        // hold time starts only once the level drops away, and a falling marker stops when it
        // meets the level.
        if (level[ch] >= peakHold[ch])
        {
            peakHold[ch] = level[ch];
            peakHoldCount[ch] = 0;
        }
        else if (++peakHoldCount[ch] > peakHoldLength)
            peakHold[ch] *= fallFactor;
    }
}

template <std::uint8_t N>
double SignalMeter<N>::toDb (double linear) const
{
    // The comparison comes before the logarithm, so a zero never reaches log10.
    return linear < rangeMinAmplitude ? rangeMinDb : 20.0 * std::log10 (linear);
}

template <std::uint8_t N>
float SignalMeter<N>::fraction (double linear) const
{
    // With a range of -80 to 0 dB, an amplitude of 0.1 is -20 dB and gives -60 / -80 = 0.75. toDb
    // keeps the result from going below 0, and the minimum caps levels above the range at 1.
    return static_cast<float> (
        std::min (1.0, (rangeMinDb - toDb (linear)) / (rangeMinDb - rangeMaxDb)));
}

template <std::uint8_t N>
std::string SignalMeter<N>::readoutText (double linear) const
{
    const double db = toDb (linear);
    return db > rangeMinDb ? qm::utils::toStringWithPrecision (db, 1) : std::string ("-Inf");
}

template <std::uint8_t N>
void SignalMeter<N>::OnInit()
{
    const IRECT& c = controlRect;
    IRECT m;
    // A sample text sets the readout size, so the layout does not depend on the current number.
    // Without a graphics context the size stays empty.
    if (IGraphics* ui = GetUI())
        ui->MeasureText (style.valueText, "-99.9", m);
    const float labelH = style.labelText.mSize;
    const float spacing = style.labelSpacing;
    if (direction != EDirection::Horizontal)
    {
        labelRect = {c.L, c.B + spacing, c.R, c.B + spacing + labelH};
        const float w = c.W() / static_cast<float> (N);
        for (std::size_t ch = 0; ch < N; ++ch)
        {
            // Two channels: halves of the control with a one-unit gap on each side.
            const float l = c.L + static_cast<float> (ch) * w;
            channelBarRects[ch] = {l + 1.f, c.T, l + w - 1.f, c.B};
            channelLabelRects[ch] = {l, c.B + spacing, l + w, c.B + spacing + labelH};
        }
        if (style.singleReadout)
        {
            readoutRects[0] = {c.L, c.B, c.R, c.B + style.valueText.mSize};
            mRECT = c.Union (readoutRects[0]);
        }
        else
        {
            // The first readout ends one unit left of the bars, at the height of their bottom;
            // Draw moves it up with the marker. Only the first and last entries are placed, which
            // covers each channel when N is 2.
            readoutRects[0] = m.GetTranslated (c.L - 1.f - m.R, c.B);
            readoutRects[N - 1] = m.GetTranslated (c.R + 1.f + m.R, c.B);
            mRECT = {readoutRects[0].L, c.T - m.B, readoutRects[N - 1].R, c.B + spacing + labelH};
        }
    }
    else
    {
        const float h = c.H() / static_cast<float> (N);
        IRECT labels;
        for (std::size_t ch = 0; ch < N; ++ch)
        {
            const float t = c.T + static_cast<float> (ch) * h;
            IRECT& bar = channelBarRects[ch];
            bar = {c.L, t + 1.f, c.R, t + h - 1.f};
            IRECT measured;
            const float w = GetUI() ? GetUI()->MeasureText (style.labelText,
                                                            channelLabels[ch].c_str(), measured)
                                    : 0.f;
            channelLabelRects[ch] = {bar.L - w - spacing, bar.T, bar.L - spacing, bar.B};
            labels = labels.Union (channelLabelRects[ch]);
        }
        readoutRects[0] = m.GetTranslated (channelBarRects[0].L, channelBarRects[0].T - 2.f - m.B);
        readoutRects[N - 1] =
            m.GetTranslated (channelBarRects[N - 1].L, channelBarRects[N - 1].B + 2.f + m.B);
        labelRect = labels;
        // A readout slides right with its marker and at full scale ends m.R beyond the bar, so the
        // control's rectangle is widened by that much.
        mRECT = {labels.L, readoutRects[0].T, channelBarRects[0].R + m.R, readoutRects[N - 1].B};
    }
    mMouseIsOver = false;
    OnResize();
}

template <std::uint8_t N>
void SignalMeter<N>::Draw (IGraphics& g)
{
    // Comes before the drain, so that the new frames already run with the factors of the new rate.
    takePendingRate();
    const std::size_t ringSize = feed.size();
    const std::size_t n = feed.drain (ringSize, 1);
    feed.forNewestFrames (std::min (n, ringSize),
                          [this] (const std::array<double, N>& frame) { process (frame); });

    const auto& colors = style.colors;
    const IRECT& c = controlRect;
    const bool vertical = direction != EDirection::Horizontal;
    const float length = vertical ? c.H() : c.W();
    // Distance of 0 dB from the low end: with a range of -60 to 12 dB and 180 units it is 180 * 60
    // / 72 = 150. With a top of 0 dB it is the full length.
    const auto zeroOffset = static_cast<float> (static_cast<double> (length) *
                                                (rangeMinDb / (rangeMinDb - rangeMaxDb)));
    double maxHoldDb = rangeMinDb;
    for (std::size_t ch = 0; ch < N; ++ch)
    {
        if (style.showLabel)
            g.DrawText (style.labelText, channelLabels[ch].c_str(), channelLabelRects[ch], &mBlend);
        const double holdDb = toDb (peakHold[ch]);
        maxHoldDb = std::max (maxHoldDb, holdDb);
        const IRECT& bar = channelBarRects[ch];
        g.FillRect (colors.getColor (Purpose::Track), bar, &mBlend);
        const float levelLength = fraction (level[ch]) * length;
        const float holdPosition = fraction (peakHold[ch]) * length;
        const auto strong = colors.getColor (Purpose::AccentStrong);
        const auto outline = colors.getColor (Purpose::Outline);
        if (vertical)
        {
            g.FillRect (strong, IRECT (bar.L, bar.B - levelLength, bar.R, bar.B), &mBlend);
            const float holdY = c.B - holdPosition;
            g.DrawLine (strong, bar.L, holdY, bar.R, holdY, &mBlend, 1.f);
            const float zeroY = c.B - zeroOffset;
            g.DrawLine (outline, bar.L, zeroY, bar.R, zeroY, &mBlend, 1.f);
        }
        else
        {
            g.FillRect (strong, IRECT (bar.L, bar.T, bar.L + levelLength, bar.B), &mBlend);
            const float holdX = c.L + holdPosition;
            g.DrawLine (strong, holdX, bar.T, holdX, bar.B, &mBlend, 1.f);
            const float zeroX = c.L + zeroOffset;
            g.DrawLine (outline, zeroX, bar.T, zeroX, bar.B, &mBlend, 1.f);
        }
        if (! style.singleReadout)
        {
            // The vertical shift is negative because y grows downwards.
            const IRECT r = vertical ? readoutRects[ch].GetVShifted (-holdPosition)
                                     : readoutRects[ch].GetHShifted (holdPosition);
            g.DrawText (style.valueText, readoutText (peakHold[ch]).c_str(), r, &mBlend);
        }
    }
    if (style.singleReadout)
    {
        const std::string text = maxHoldDb > rangeMinDb
                                     ? qm::utils::toStringWithPrecision (maxHoldDb, 1)
                                     : std::string ("-Inf");
        g.DrawText (style.valueText, text.c_str(), readoutRects[0], &mBlend);
    }
}

// The member bodies are in this source file and the header declares this instantiation extern, so
// another channel count needs a line in both places.
template class SignalMeter<2>;

} // namespace qm::control
