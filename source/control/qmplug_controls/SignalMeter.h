#pragma once

#include "source/control/ControlBase.h"
#include "source/control/DisplayInterface.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qm::control
{

/** A level meter over the N channels of a display feed: each draw drains the feed and runs the
 *  ballistics over the new frames (the level rises towards the peak at the rise rate, holds for
 *  40 ms, then falls at the fall rate; a peak-hold marker keeps the highest level for the
 *  peak-hold time, then falls), then draws per channel a bar in decibels over the displayed
 *  range, the marker, a 0 dB line and a readout (or one readout of the highest marker). A shown
 *  meter is drawn on every frame; a hidden one leaves its feed alone. Instantiated for N = 2.
 *  [main thread, except setSampleRate] */
template <std::uint8_t N>
class SignalMeter : public ControlBase
{
public:
    /** Frames the level holds after it stopped rising, in milliseconds of the feed's rate. */
    static constexpr double levelHoldMs = 40.0;

    /** feed must outlive the meter; sampleRate: frames per second of the feed; direction:
     *  Horizontal, else vertical; labels: one per channel. */
    SignalMeter (const iplug::igraphics::IRECT& bounds, int paramIdx, DisplayInterface<N>& feed,
                 double sampleRate, iplug::igraphics::EDirection direction,
                 const qm::design::Style& style, const std::array<std::string, N>& labels);
    ~SignalMeter() override = default;

    /** One frame of ballistics. */
    void process (const std::array<double, N>& frame);

    /** Lays out bars, channel labels and readouts. */
    void OnInit() override;
    /** Drains the feed, runs the ballistics over the newest frames, draws. */
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** True whenever the meter is shown. */
    bool IsDirty() override { return ! IsHidden(); }

    /** Displayed range in dB (min below max). */
    void setRange (double minDb, double maxDb);
    /** dB per second. */
    void setRiseRate (double dbPerSecond);
    void setFallRate (double dbPerSecond);
    /** Milliseconds. */
    void setPeakHoldTime (double ms);
    /** A new frame rate of the feed, from any thread (the host's set-up thread on a reset):
     *  handed over atomically and taken, with every quantity derived from it, at the next
     *  draw. */
    void setSampleRate (double framesPerSecond);

    /** The rate the ballistics run at (the last one taken). */
    double getSampleRate() const { return sampleRate; }
    double getRiseRate() const { return riseRate; }
    double getFallRate() const { return fallRate; }
    double getPeakHoldTime() const { return peakHoldTime; }
    double getRangeMinDb() const { return rangeMinDb; }
    double getRangeMaxDb() const { return rangeMaxDb; }
    std::size_t getLevelHoldLength() const { return levelHoldLength; }
    std::size_t getPeakHoldLength() const { return peakHoldLength; }
    /** Displayed level and peak-hold marker of a channel, linear. */
    double getLevel (std::size_t channel) const { return level[channel]; }
    double getPeakHold (std::size_t channel) const { return peakHold[channel]; }
    /** The text a readout of a linear value shows: one decimal in dB, "-Inf" at or below the
     *  bottom of the range. */
    std::string readoutText (double linear) const;
    const iplug::igraphics::IRECT& getBarRect (std::size_t channel) const
    {
        return channelBarRects[channel];
    }
    const iplug::igraphics::IRECT& getReadoutRect (std::size_t channel) const
    {
        return readoutRects[channel];
    }

private:
    /** dB of a linear value, the bottom of the range below it. */
    double toDb (double linear) const;
    /** Position 0 (bottom) to 1 (top) of a linear value in the range. */
    float fraction (double linear) const;
    void updateRateDerived();
    void takePendingRate();

    DisplayInterface<N>& feed;
    std::array<double, N> level;
    std::array<double, N> peakHold;
    std::array<double, N> peak{};
    std::array<std::size_t, N> levelHoldCount{};
    std::array<std::size_t, N> peakHoldCount{};
    std::array<std::string, N> channelLabels;
    std::array<iplug::igraphics::IRECT, N> channelBarRects{};
    std::array<iplug::igraphics::IRECT, N> channelLabelRects{};
    std::array<iplug::igraphics::IRECT, N> readoutRects{};
    double sampleRate;
    double fallRate = 50.0;
    double riseRate = 50.0;
    double peakHoldTime = 500.0;
    double riseFactor = 1.0;
    double fallFactor = 1.0;
    double rangeMinDb = -80.0;
    double rangeMaxDb = 0.0;
    double rangeMinAmplitude = 1e-4;
    double rangeMaxAmplitude = 1.0;
    std::size_t levelHoldLength = 0;
    std::size_t peakHoldLength = 0;
    iplug::igraphics::EDirection direction;
    /** A rate handed over by setSampleRate, 0 when none is waiting. */
    std::atomic<double> pendingRate{0.0};
};

extern template class SignalMeter<2>;

} // namespace qm::control
