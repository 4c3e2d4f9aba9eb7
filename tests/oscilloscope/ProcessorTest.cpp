// The oscilloscope processor: window arithmetic, decimation into whole points, the look-back and
// the offsets of the manual and stabilised modes, and what it shows while its feed is reset.

#include "source/control/DisplayInterface.h"
#include "source/control/oscilloscope/OscilloscopeProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>

using qm::control::DisplayInterface;
using qm::control::OscilloscopeProcessor;
using qm::control::OscilloscopeSettings;

namespace
{
struct WindowCase
{
    const char* name;
    double rate;
    double maxWindow;
    double window;
    std::size_t width;
    bool manualOffset;
    double windowSeconds;
    double windowSamples;
    std::size_t samplesPerPoint;
    std::size_t points;
    std::size_t lookback;
};

class WindowArithmetic : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (WindowArithmetic, FollowsRateWindowAndWidth)
{
    auto const& c = GetParam();
    DisplayInterface<2> feed (16, {0.0, 0.0});
    OscilloscopeProcessor<2> p (feed, c.rate, c.maxWindow, c.window, c.width);
    p.setManualOffset (c.manualOffset);
    EXPECT_DOUBLE_EQ (p.getWindowSeconds(), c.windowSeconds);
    EXPECT_DOUBLE_EQ (p.getWindowSamples(), c.windowSamples);
    EXPECT_EQ (p.getSamplesPerPoint(), c.samplesPerPoint);
    EXPECT_EQ (p.getPoints(), c.points);
    EXPECT_EQ (p.getLookback(), c.lookback);
    EXPECT_LE (p.getPoints(), p.getMinMax (0).capacity());
    EXPECT_TRUE (p.needsRecalculation());
}

INSTANTIATE_TEST_SUITE_P (
    Cases, WindowArithmetic,
    ::testing::Values (
        // The editor's scopes at 192 kHz: (30 + 862) x 623 frames fit 2.9 s of the feed.
        WindowCase{"Editor192k", 192000, 2.8, 2.8, 432, false, 2.8, 537600, 623, 862, 30},
        WindowCase{"Editor176k", 176400, 2.8, 2.8, 432, false, 2.8, 493920, 572, 863, 30},
        WindowCase{"BelowTheFloor", 192000, 2.8, 0.0002, 432, false, 0.001, 192, 1, 192, 19200},
        WindowCase{"ManualEqualWindows", 192000, 2.8, 2.8, 432, true, 2.8, 537600, 623, 862, 0},
        WindowCase{"ManualHalfWindow", 192000, 2.8, 1.4, 432, true, 1.4, 268800, 312, 861, 861},
        WindowCase{"ZeroWidthCountsAsOne", 192000, 2.8, 0.001, 0, false, 0.001, 192, 96, 2, 200}),
    [] (auto const& info) { return std::string (info.param.name); });

TEST (OscilloscopeProcessor, RateChangeKeepsTheFlooredWindowAndTheRings)
{
    DisplayInterface<1> feed (16, {1.0});
    OscilloscopeProcessor<1> p (feed, 192000, 2.8, 0.0001, 432);
    OscilloscopeSettings const settings = OscilloscopeSettings::forChannels (1);
    p.refresh (settings);
    EXPECT_FALSE (p.needsRecalculation());
    p.setSampleRate (176400);
    EXPECT_DOUBLE_EQ (p.getSampleRate(), 176400);
    EXPECT_DOUBLE_EQ (p.getWindowSeconds(), 0.001);
    EXPECT_DOUBLE_EQ (p.getWindowSamples(), 176.4);
    EXPECT_EQ (p.getSamplesPerPoint(), 1u);
    EXPECT_EQ (p.getPoints(), 176u);
    EXPECT_EQ (p.getLookback(), 17640u);
    EXPECT_TRUE (p.needsRecalculation());
    EXPECT_EQ (p.getMinMax (0).size(), 864u);
    EXPECT_EQ (p.getStabilizer().getRequiredQuietSamples(), 192u);
    EXPECT_DOUBLE_EQ (p.getStabilizer().getDcBlocker().getCoefficient(), 0.9996438103567359);
}

TEST (OscilloscopeProcessor, RateFromAnotherThreadWaitsForTheNextRefresh)
{
    DisplayInterface<2> feed (4000, {0.0, 0.0});
    OscilloscopeProcessor<2> p (feed, 1000, 0.1, 0.1, 10);
    p.refresh (OscilloscopeSettings::forChannels (2));
    std::thread ([&p] { p.setSampleRate (2000); }).join();
    EXPECT_DOUBLE_EQ (p.getSampleRate(), 1000) << "the drawing thread's fields are untouched";
    EXPECT_EQ (p.getSamplesPerPoint(), 5u);
    p.refresh (OscilloscopeSettings::forChannels (2));
    EXPECT_DOUBLE_EQ (p.getSampleRate(), 2000);
    EXPECT_EQ (p.getSamplesPerPoint(), 10u);
    EXPECT_EQ (p.getPoints(), 20u);
    EXPECT_FALSE (p.needsRecalculation()) << "the refresh recomputed every point";
    EXPECT_FALSE (p.applyPendingSampleRate());
}

/** 1000 Hz, a 0.1 s window over 10 pixels: 5 frames a point, 20 points, a look-back of 20.
 *  Channel 0 carries the frame number, channel 1 its negative. */
class Decimation : public ::testing::Test
{
protected:
    Decimation()
    {
        p.refresh (settings); // the first refresh fills the window from the feed
    }
    void offer (std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i, ++next)
            feed.offer ({double (next), -double (next)});
    }
    std::vector<std::pair<double, double>> window (std::size_t c) const
    {
        auto const& ring = p.getMinMax (c);
        return {ring.end() - long (p.getPoints()), ring.end()};
    }

    DisplayInterface<2> feed{1000, {0.0, 0.0}};
    OscilloscopeProcessor<2> p{feed, 1000, 0.1, 0.1, 10};
    OscilloscopeSettings settings = OscilloscopeSettings::forChannels (2);
    std::size_t next = 1;
};

TEST_F (Decimation, AFreshWindowShowsTheFeedsInitialValue)
{
    ASSERT_EQ (p.getSamplesPerPoint(), 5u);
    ASSERT_EQ (p.getPoints(), 20u);
    ASSERT_EQ (p.getLookback(), 20u);
    for (auto const& pair : window (0))
        EXPECT_EQ (pair, (std::pair{0.0, 0.0}));
    EXPECT_EQ (p.getMinMax (0).size(), 20u) << "2 x width pairs";
}

TEST_F (Decimation, FewerFramesThanAPointWaitInTheFeed)
{
    offer (3);
    auto const before = window (0);
    EXPECT_EQ (p.refresh (settings), 0u);
    EXPECT_EQ (feed.getPending(), 3u);
    EXPECT_EQ (window (0), before);
    offer (2);
    EXPECT_EQ (p.refresh (settings), 5u);
    EXPECT_EQ (feed.getPending(), 0u);
    EXPECT_EQ (window (0).back(), (std::pair{1.0, 5.0}));
    EXPECT_EQ (window (0)[18], (std::pair{0.0, 0.0}));
}

TEST_F (Decimation, WholePointsAreTakenAndTheRemainderWaits)
{
    offer (13);
    EXPECT_EQ (p.refresh (settings), 10u);
    EXPECT_EQ (feed.getPending(), 3u);
    auto const w = window (0);
    EXPECT_EQ (w[18], (std::pair{1.0, 5.0}));
    EXPECT_EQ (w[19], (std::pair{6.0, 10.0}));
    offer (2);
    p.refresh (settings);
    EXPECT_EQ (window (0).back(), (std::pair{11.0, 15.0})) << "point boundaries stay fixed";
}

TEST_F (Decimation, MoreFramesThanTheWindowGiveAWindowOfFreshPairsOnly)
{
    offer (600);
    EXPECT_EQ (p.refresh (settings), 600u);
    auto const w = window (0);
    // The newest 100 frames, 501 to 600, five to a point.
    for (std::size_t j = 0; j < 20; ++j)
        EXPECT_EQ (w[j], (std::pair{501.0 + 5.0 * double (j), 505.0 + 5.0 * double (j)})) << j;
}

TEST_F (Decimation, EveryChannelIsComputedWhateverTheSettingsDraw)
{
    settings.channels = {1};
    offer (10);
    p.refresh (settings);
    EXPECT_EQ (window (0).back(), (std::pair{6.0, 10.0}));
    EXPECT_EQ (window (1).back(), (std::pair{-10.0, -6.0}));
    settings.absolute = true;
    offer (5);
    p.refresh (settings);
    EXPECT_EQ (window (1).back(), (std::pair{11.0, 15.0})) << "magnitudes";
}

TEST_F (Decimation, ManualOffsetStartsTheWindowInTheLookBack)
{
    OscilloscopeProcessor<2> manual (feed, 1000, 0.2, 0.1, 10);
    manual.setManualOffset (true);
    EXPECT_EQ (manual.getLookback(), 20u) << "1000 x (0.2 - 0.1) / 5";
    EXPECT_EQ (manual.calculateIndexOffset (settings.channels), 20u);
    manual.setManualPosition (0.25);
    EXPECT_EQ (manual.calculateIndexOffset (settings.channels), 5u);
    offer (200);
    manual.refresh (settings);
    // The window starts 5 points into the 20-point look-back: frames 26 to 125.
    auto const& ring = manual.getMinMax (0);
    EXPECT_EQ (ring[0], (std::pair{26.0, 30.0}));
    EXPECT_EQ (ring[19], (std::pair{121.0, 125.0}));
}

TEST (OscilloscopeProcessor, StabilisedOffsets)
{
    // 1000 Hz, window 0.1 s, width 10: 5 frames a point, 20 points, look-back 20 (100 frames).
    DisplayInterface<1> feed (200, {0.0});
    OscilloscopeProcessor<1> p (feed, 1000, 0.1, 0.1, 10);
    p.setStabilize (true);
    auto settings = OscilloscopeSettings::forChannels (1);

    // Silence in the look-back: the newest window.
    p.refresh (settings);
    EXPECT_EQ (p.calculateIndexOffset (settings.channels), 20u);
    EXPECT_EQ (p.calculateIndexOffset ({}), 0u) << "no channel to align on";

    // A 4 Hz square wave whose last falling edge lies at frame 70 of the look-back: the
    // filtered signal falls through zero right after it.
    for (std::size_t i = 0; i < 200; ++i)
        feed.offer ({(i % 250) < 70 ? 0.5 : -0.5});
    p.refresh (settings);
    auto const offset = p.calculateIndexOffset (settings.channels);
    EXPECT_EQ (offset, 14u) << "frame 70 to 74, point 14";
    auto const& ring = p.getMinMax (0);
    EXPECT_EQ (ring[0], (std::pair{-0.5, -0.5})) << "the window starts at the crossing";
}

TEST (OscilloscopeProcessor, ShowsTheInitialValueWhileTheFeedIsShorterThanTheWindow)
{
    // The reduction feed reset for 176.4 kHz before the scope hears of the new rate: the window
    // of a 192 kHz scope does not fit the new ring, and the points before the ring's start show
    // no reduction instead of the accumulators' start values.
    DisplayInterface<1> feed (556800, {1.0});
    OscilloscopeProcessor<1> p (feed, 192000, 2.8, 2.8, 432);
    auto settings = OscilloscopeSettings::forChannels (1);
    settings.absolute = true;
    for (std::size_t i = 0; i < 556800; ++i)
        feed.offer ({2.0});
    p.refresh (settings);
    EXPECT_EQ (p.getMinMax (0).back(), (std::pair{2.0, 2.0}));

    feed.reset (511560);
    p.setSampleRate (192000); // the same geometry again: every point is recomputed
    p.refresh (settings);
    auto const& ring = p.getMinMax (0);
    for (std::size_t i = ring.size() - p.getPoints(); i < ring.size(); ++i)
        ASSERT_EQ (ring[i], (std::pair{1.0, 1.0})) << i;

    for (std::size_t i = 0; i < 623; ++i)
        feed.offer ({2.0});
    p.refresh (settings);
    EXPECT_EQ (ring.back(), (std::pair{2.0, 2.0})) << "new frames still end the window";
}

TEST (OscilloscopeProcessor, FramesThatFoldIntoNothingShowTheInitialValue)
{
    // NaN frames fold into nothing; the point then shows the feed's initial value.
    DisplayInterface<2> feed (64, {0.0, 0.0});
    OscilloscopeProcessor<2> p (feed, 1000, 0.01, 0.01, 1);
    auto settings = OscilloscopeSettings::forChannels (2);
    p.refresh (settings);
    auto const nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < p.getSamplesPerPoint(); ++i)
        feed.offer ({nan, 0.25});
    p.refresh (settings);
    EXPECT_EQ (p.getMinMax (0).back(), (std::pair{0.0, 0.0}));
    EXPECT_EQ (p.getMinMax (1).back(), (std::pair{0.25, 0.25}));
}
} // namespace
