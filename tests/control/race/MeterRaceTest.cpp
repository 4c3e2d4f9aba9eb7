// A level meter on the frame loop while a producer thread writes its display feed and another
// thread hands it its sample rate.

#include "ControlFixture.h"

#include "source/control/qmplug_controls/SignalMeter.h"
#include "source/design/Styles.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace lumenfold::test;
using qm::control::DisplayInterface;
using Meter = qm::control::SignalMeter<2>;

namespace
{
double toDb (double linear) { return 20.0 * std::log10 (linear); }

/** Writes frames of one amplitude into a feed: as far as the main thread allows, or, once
 *  running free, as fast as the queue takes them. */
class Producer
{
public:
    explicit Producer (DisplayInterface<2>& f)
        : feed (f)
        , thread ([this] { run(); })
    {
    }
    ~Producer()
    {
        stop.store (true); // seq_cst: the loop sees it at its next check
        thread.join();
    }
    /** Lets the producer write n more frames of amplitude a and waits until it has. */
    void allow (std::size_t n, double a)
    {
        amplitude.store (a);
        const std::size_t target = allowed.load() + n;
        allowed.store (target); // seq_cst: publishes the amplitude with the allowance
        while (written.load() < target)
            std::this_thread::yield();
    }
    /** From now on writes frames of amplitude a without waiting for the main thread. */
    void runFree (double a)
    {
        amplitude.store (a);
        free.store (true); // seq_cst: publishes the amplitude
    }

private:
    void run()
    {
        std::size_t count = 0;
        while (! stop.load())
        {
            if (free.load())
            {
                if (! feed.offer ({amplitude.load(), amplitude.load()}))
                    std::this_thread::yield();
                continue;
            }
            const std::size_t target = allowed.load();
            if (count == target)
            {
                std::this_thread::yield();
                continue;
            }
            const double a = amplitude.load();
            while (count < target)
                if (feed.offer ({a, a}))
                    ++count;
            written.store (count); // seq_cst: the frames are queued before the main thread reads
        }
    }

    DisplayInterface<2>& feed;
    std::atomic<double> amplitude{0.0};
    std::atomic<std::size_t> allowed{0};
    std::atomic<std::size_t> written{0};
    std::atomic<bool> free{false};
    std::atomic<bool> stop{false};
    std::thread thread;
};

/** Hands the meter its rate again and again, as resets on the host's thread would. */
class RateSetter
{
public:
    RateSetter (Meter& meter, double rate)
        : thread (
              [this, &meter, rate]
              {
                  while (! stop.load())
                  {
                      meter.setSampleRate (rate);
                      std::this_thread::yield();
                  }
              })
    {
    }
    ~RateSetter()
    {
        stop.store (true); // seq_cst: the loop sees it at its next check
        thread.join();
    }

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};
} // namespace

TEST_F (ControlFixture, MeterRisesHoldsAndFallsWhileAnotherThreadFeedsIt)
{
    // 6000 frames a second: 100 frames per frame of the 60 Hz loop.
    constexpr double rate = 6000.0;
    constexpr std::size_t perTick = 100;
    DisplayInterface<2> feed (static_cast<std::size_t> (rate * 0.25), {0.0, 0.0});
    auto* meter =
        attach (new Meter (IRECT (32, 96, 64, 352), kNoParameter, feed, rate, EDirection::Vertical,
                           qm::design::LevelMeterStyle, {"L", "R"}));
    meter->setRange (-20.0, 0.0);
    meter->setRiseRate (200.0);
    meter->setPeakHoldTime (1000.0);
    Producer producer (feed);
    RateSetter resets (*meter, rate);

    int tick = 0;
    const auto frame = [&] (double amplitude)
    {
        producer.allow (perTick, amplitude);
        ++tick;
        // A little more than a frame period: every poll is due.
        nowMs += 1000.0 / 60.0 + 0.01;
        g.texts.clear();
        EXPECT_TRUE (g.PollFrame()) << tick;
    };
    const double start = toDb (1e-4);
    const double target = toDb (0.5);
    const double risePerFrame = 200.0 / rate;
    // The bar rises at 200 dB per second: 3.33 dB per frame of 100 samples, up to -6.02 dB.
    constexpr int loudTicks = 23;
    for (int k = 1; k <= loudTicks; ++k)
    {
        frame (0.5);
        const double expected = std::min (target, start + risePerFrame * k * perTick);
        ASSERT_NEAR (toDb (meter->getLevel (0)), expected, 1e-6) << "frame " << k;
        ASSERT_NEAR (toDb (meter->getPeakHold (1)), expected, 1e-6) << "frame " << k;
    }
    ASSERT_NE (g.find ("-6.0"), nullptr);
    const float top = 352.f - 256.f * static_cast<float> ((20.0 + target) / 20.0);
    EXPECT_EQ (at (40.f, top + 2.f), role (Purpose::AccentStrong));
    EXPECT_EQ (at (40.f, top - 2.f), role (Purpose::Track));

    // Silence: the level holds 40 ms (240 samples) from the sample on which it stopped rising,
    // then falls at 50 dB per second.
    const auto risen = static_cast<std::size_t> (std::ceil ((target - start) / risePerFrame));
    const std::size_t alreadyHeld = loudTicks * perTick - risen;
    const auto levelAfter = [&] (std::size_t silent)
    {
        const std::size_t falls = silent + alreadyHeld > 240 ? silent + alreadyHeld - 240 : 0;
        return target - static_cast<double> (falls) * 50.0 / rate;
    };
    frame (0.0);
    EXPECT_DOUBLE_EQ (meter->getLevel (0), 0.5) << "held";
    for (std::size_t silent : {200u, 300u})
    {
        frame (0.0);
        EXPECT_NEAR (toDb (meter->getLevel (0)), levelAfter (silent), 1e-6) << silent;
    }
    EXPECT_LT (meter->getLevel (0), 0.5) << "falling";
    EXPECT_DOUBLE_EQ (meter->getPeakHold (0), 0.5) << "the marker holds for a second";
    EXPECT_NE (g.find ("-6.0"), nullptr) << "and the readout with it";

    // Hidden, the meter leaves the feed alone; shown again it takes everything.
    meter->Hide (true);
    frame (0.0);
    EXPECT_EQ (feed.getPending(), perTick);
    meter->Hide (false);
    frame (0.0);
    EXPECT_EQ (feed.getPending(), 0u);
    EXPECT_NEAR (toDb (meter->getLevel (0)), levelAfter (500), 1e-6);

    // Running free: frames arrive while the meter drains and draws, more than the ring holds
    // between two frames at times. The level stays between what was offered before and now.
    producer.runFree (0.25);
    for (int k = 0; k < 30; ++k)
    {
        nowMs += 1000.0 / 60.0 + 0.01;
        g.texts.clear();
        EXPECT_TRUE (g.PollFrame());
        EXPECT_LE (meter->getLevel (0), 0.5);
        // A steady level falls for one frame each time its hold ends, and rises back at once.
        const double oneFall = std::pow (10.0, -50.0 / rate * 0.05);
        EXPECT_GE (meter->getLevel (0), 0.25 * oneFall * (1.0 - 1e-12)) << "down to 0.25 only";
        // The one readout: between the marker's -6.0 and the level's -12.0.
        ASSERT_EQ (g.texts.size(), 1u);
        const double readout = std::stod (g.texts.front().str);
        EXPECT_LE (readout, -6.0);
        EXPECT_GE (readout, -12.1);
    }
}
