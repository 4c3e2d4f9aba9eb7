/*
 * Feeds frames of two channels into a level meter, either through a queue that the meter drains
 * when it is drawn or directly through process(), and checks bars, markers, readouts and timing. A
 * level jumps or climbs at the rise rate, holds for a time, then falls at the fall rate; a peak
 * marker holds longer and falls after it. Rates are in decibels per second and holds are counted
 * in frames, so the sample rate decides how many frames a hold lasts. A hidden meter is not drawn
 * and therefore leaves its queue untouched.
 */
#include "ControlFixture.h"

#include "source/control/qmplug_controls/SignalMeter.h"
#include "source/design/Styles.h"

#include <cmath>
#include <memory>

using namespace lumenfold::test;
using qm::control::DisplayInterface;
using Meter = qm::control::SignalMeter<2>;

namespace
{
// Amplitude to decibels: 0.5 gives -6.02, 0.25 gives -12.04 and 0.1 gives -20, the bottom of the
// range used here.
double toDb (double linear) { return 20.0 * std::log10 (linear); }

struct MeterTest : ControlFixture
{
    // At 1000 frames per second one frame is 1 ms, so hold lengths in frames read as milliseconds.
    static constexpr double rate = 1000.0;
    // The queue handed to each meter that make() builds. Tests ask size() for its capacity instead
    // of relying on the constructor's number.
    DisplayInterface<2> feed{100, {0.0, 0.0}};

    Meter* make (const IRECT& bounds, const qm::design::Style& style = qm::design::LevelMeterStyle,
                 EDirection direction = EDirection::Vertical)
    {
        auto* m =
            attach (new Meter (bounds, kNoParameter, feed, rate, direction, style, {"L", "R"}));
        m->setRange (-20.0, 0.0);
        return m;
    }
    /** Offers frames of (left, right) until the queue is full or n are in; returns how many. */
    std::size_t offer (std::size_t n, double left, double right)
    {
        std::size_t offered = 0;
        // The count is tested first, so no frame beyond n is offered; the loop also ends at the
        // first refusal, and that frame is not counted.
        while (offered < n && feed.offer ({left, right}))
            ++offered;
        return offered;
    }
};
} // namespace

TEST_F (MeterTest, LayoutOfBarsAndReadouts)
{
    Meter* single = make (IRECT (32, 96, 64, 352));
    // Each channel gets half of the 32 units, and its bar leaves 1 unit free on either side: 33 to
    // 47 and 49 to 63. The shared readout adds 16 units below, which the control's rectangle
    // includes.
    EXPECT_EQ (single->getBarRect (0), IRECT (33, 96, 47, 352));
    EXPECT_EQ (single->getBarRect (1), IRECT (49, 96, 63, 352));
    EXPECT_EQ (single->getReadoutRect (0), IRECT (32, 352, 64, 368));
    EXPECT_EQ (single->GetRECT(), IRECT (32, 96, 64, 368));

    qm::design::Style perChannel = qm::design::LevelMeterStyle;
    perChannel.singleReadout = false;
    Meter* two = make (IRECT (200, 96, 232, 352), perChannel);
    IRECT m;
    // Measured with the readout's own text style; "-99.9" sets the width, so the readouts do not
    // change size with their content.
    const float w = g.MeasureText (perChannel.valueText, "-99.9", m);
    EXPECT_FLOAT_EQ (two->getReadoutRect (0).R, 199.f) << "one unit left of the meter";
    EXPECT_FLOAT_EQ (two->getReadoutRect (1).L, 233.f) << "one unit right of it";
    EXPECT_FLOAT_EQ (two->getReadoutRect (0).W(), w);
    EXPECT_FLOAT_EQ (two->getReadoutRect (0).MH(), 352.f) << "level with the bottom";

    Meter* across =
        make (IRECT (400, 200, 700, 220), qm::design::LevelMeterStyle, EDirection::Horizontal);
    // Here the 20 units of height are split: halves of 10, bars of 8.
    EXPECT_EQ (across->getBarRect (0), IRECT (400, 201, 700, 209));
    EXPECT_EQ (across->getBarRect (1), IRECT (400, 211, 700, 219));
    EXPECT_FLOAT_EQ (across->getReadoutRect (0).B, 199.f) << "2 above the first bar";
    EXPECT_FLOAT_EQ (across->getReadoutRect (1).T, 221.f) << "2 below the second";
}

TEST_F (MeterTest, SilenceShowsEmptyBarsAndMinusInf)
{
    Meter* meter = make (IRECT (32, 96, 64, 352));
    offer (50, 0.0, 0.0);
    redraw();
    // Silence rests at 1e-4, which is -80 dB and not zero, so its logarithm stays finite. That is
    // far below -20 dB, hence the "-Inf".
    EXPECT_DOUBLE_EQ (meter->getLevel (0), 1e-4);
    EXPECT_DOUBLE_EQ (meter->getPeakHold (1), 1e-4);
    EXPECT_NE (g.find ("-Inf"), nullptr);
    for (float x : {40.f, 56.f})
        EXPECT_EQ (at (x, 351.f), role (Purpose::Track)) << "empty bar at " << x;
    EXPECT_EQ (nearest (at (40.f, 96.f), {Purpose::Track, Purpose::Outline}), Purpose::Outline)
        << "the 0 dB line at the top of a range ending at 0 dB";
    EXPECT_EQ (at (48.f, 200.f), role (Purpose::Background)) << "the gap between the bars";
}

TEST_F (MeterTest, BallisticsHoldThenFallAndTheMarkerFollows)
{
    Meter* meter = make (IRECT (32, 96, 64, 352));
    // 1e6 dB/s is 1000 dB per frame at this rate.
    meter->setRiseRate (1e6); // rises within a frame
    meter->setFallRate (100.0);
    // Hold times of 40 ms and 500 ms at 1000 frames per second.
    ASSERT_EQ (meter->getLevelHoldLength(), 40u);
    ASSERT_EQ (meter->getPeakHoldLength(), 500u);
    meter->process ({0.5, 0.25});
    EXPECT_DOUBLE_EQ (meter->getLevel (0), 0.5);
    EXPECT_DOUBLE_EQ (meter->getLevel (1), 0.25);
    for (int i = 0; i < 40; ++i)
        meter->process ({0.0, 0.0});
    EXPECT_DOUBLE_EQ (meter->getLevel (0), 0.5) << "held for 40 ms";
    // Frame 41 of silence is the first to fall: 100 dB/s over 1 ms is 0.1 dB. The 99 frames after
    // it bring the fall to 10 dB.
    meter->process ({0.0, 0.0});
    EXPECT_NEAR (toDb (meter->getLevel (0)), toDb (0.5) - 0.1, 1e-9) << "then 100 dB/s";
    for (int i = 0; i < 99; ++i)
        meter->process ({0.0, 0.0});
    EXPECT_NEAR (toDb (meter->getLevel (0)), toDb (0.5) - 10.0, 1e-9);
    // The marker holds for 500 ms from the level's first fall.
    EXPECT_DOUBLE_EQ (meter->getPeakHold (0), 0.5);
    // The level began to fall 100 frames ago; 400 more complete the marker's 500, and the frame
    // after those makes it fall by the same 0.1 dB.
    for (int i = 0; i < 400; ++i)
        meter->process ({0.0, 0.0});
    EXPECT_DOUBLE_EQ (meter->getPeakHold (0), 0.5);
    meter->process ({0.0, 0.0});
    EXPECT_NEAR (toDb (meter->getPeakHold (0)), toDb (0.5) - 0.1, 1e-9) << "then falls";

    // The level stops falling below the range; values there read -Inf.
    for (int i = 0; i < 2000; ++i)
        meter->process ({0.0, 0.0});
    // Falling ends with the first step that goes under -20 dB, so the level rests at most one step
    // of 0.1 dB below it.
    EXPECT_LT (meter->getLevel (0), 0.1);
    EXPECT_GT (meter->getLevel (0), 0.1 * std::pow (10.0, -0.1 / 20.0) - 1e-12);
    EXPECT_EQ (meter->readoutText (0.5), "-6.0");
    // The bottom of the range itself already reads "-Inf"; a number needs a level above it.
    EXPECT_EQ (meter->readoutText (0.1), "-Inf");
    EXPECT_EQ (meter->readoutText (0.0), "-Inf");
}

TEST_F (MeterTest, SingleReadoutShowsTheHigherMarkerAndBarsShowTheLevel)
{
    Meter* meter = make (IRECT (32, 96, 64, 352));
    meter->setRiseRate (1e6);
    // The right channel is the louder one, -6.02 against -12.04 dB, so the shared readout has to
    // take its value from there.
    offer (10, 0.25, 0.5);
    redraw();
    EXPECT_NE (g.find ("-6.0"), nullptr);
    EXPECT_EQ (g.find ("-12.0"), nullptr);
    // -6.02 dB of -20..0 dB: the right bar is filled up to 0.699 of its 256 units.
    const float top = 352.f - 256.f * static_cast<float> ((20.0 + toDb (0.5)) / 20.0);
    // top is about 173. Sampling 2 units to either side keeps clear of the marker line, which sits
    // on the same height and is checked next.
    EXPECT_EQ (at (56.f, top + 2.f), role (Purpose::AccentStrong));
    EXPECT_EQ (at (56.f, top - 2.f), role (Purpose::Track));
    EXPECT_EQ (nearest (at (56.f, top - 0.25f), {Purpose::Track, Purpose::AccentStrong}),
               Purpose::AccentStrong)
        << "the marker line on the level";
}

TEST_F (MeterTest, AFeedLeftUndrainedHoldsItsCapacityAndTheMeterMeasuresWhatItHeld)
{
    Meter* meter = make (IRECT (32, 96, 64, 352));
    meter->setRiseRate (1e6);
    // Quiet frames up to the feed's capacity, then loud ones that find it full and are lost.
    const std::size_t capacity = feed.size();
    EXPECT_EQ (offer (capacity, 0.25, 0.25), capacity);
    // Had the loud frames replaced queued ones, the peak below would be 1.0; 0.25 shows that the
    // older frames are kept and the newcomers refused.
    EXPECT_EQ (offer (10, 1.0, 1.0), 0u) << "a full feed drops the frame";
    EXPECT_EQ (feed.getPending(), capacity);
    // Drawing is what empties the queue; nothing else in this test takes frames out.
    redraw();
    EXPECT_EQ (feed.getPending(), 0u) << "everything drained";
    EXPECT_DOUBLE_EQ (meter->getPeakHold (0), 0.25)
        << "only the frames the feed held were measured";
    EXPECT_EQ (offer (1, 0.5, 0.5), 1u) << "room again after the drain";
}

TEST_F (MeterTest, AHiddenMeterLeavesItsFeedAlone)
{
    Meter* meter = make (IRECT (32, 96, 64, 352));
    meter->Hide (true);
    EXPECT_FALSE (meter->IsDirty());
    offer (30, 0.5, 0.5);
    // The frame passes over the hidden meter because it is not dirty, so the 30 frames stay
    // queued.
    g.OnFrame();
    EXPECT_EQ (feed.getPending(), 30u);
    meter->Hide (false);
    EXPECT_TRUE (meter->IsDirty());
    g.OnFrame();
    EXPECT_EQ (feed.getPending(), 0u) << "the first draw drains everything pending";
    EXPECT_TRUE (meter->IsDirty()) << "a shown meter is drawn on every frame";
}

TEST_F (MeterTest, ANewRateTakesEffectAtTheNextDraw)
{
    Meter* meter = make (IRECT (32, 96, 64, 352));
    // Values set by hand before the rate changes, so that the checks after the draw can tell
    // whether they survive it.
    meter->setRiseRate (200.0);
    meter->setPeakHoldTime (1000.0);
    meter->setSampleRate (176400.0);
    EXPECT_DOUBLE_EQ (meter->getSampleRate(), rate) << "until the next draw";
    redraw();
    EXPECT_DOUBLE_EQ (meter->getSampleRate(), 176400.0);
    // Times are kept and frame counts recomputed: 1000 ms is 176400 frames and 40 ms is 0.04 *
    // 176400 = 7056.
    EXPECT_EQ (meter->getPeakHoldLength(), 176400u);
    EXPECT_EQ (meter->getLevelHoldLength(), 7056u);
    EXPECT_DOUBLE_EQ (meter->getRiseRate(), 200.0) << "rates and times stay";
}
