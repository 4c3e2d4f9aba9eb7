#include "source/control/DisplayInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

using qm::control::DisplayInterface;

namespace
{
/** Records every sample it is fed. */
struct Collect
{
    std::vector<double> samples;
    void operator() (double x) { samples.push_back (x); }
};

std::uint32_t testSeed()
{
    if (char const* seed = std::getenv ("SEED"))
        return static_cast<std::uint32_t> (std::strtoul (seed, nullptr, 10));
    return 20261219u;
}
} // namespace

TEST (DisplayFeed, FreshFeedReadsItsInitialValueEverywhere)
{
    DisplayInterface<2> stereo (8, {0.0, 0.0});
    DisplayInterface<1> reduction (8, {1.0});
    stereo.drain (8, 1);
    reduction.drain (8, 1);
    for (std::size_t i = 0; i < 8; ++i)
    {
        Collect left, gain;
        stereo.getDisplayValue (0, i, left);
        reduction.getDisplayValue (0, i, gain);
        EXPECT_EQ (left.samples, std::vector<double>{0.0});
        EXPECT_EQ (gain.samples, std::vector<double>{1.0});
    }
    EXPECT_EQ (stereo.size(), 8u);
}

TEST (DisplayFeed, DrainTakesWholeGroupsOfSamplesPerValue)
{
    DisplayInterface<2> feed (64, {0.0, 0.0});
    for (int i = 1; i <= 10; ++i)
        feed.offer ({double (i), -double (i)});
    EXPECT_EQ (feed.getPending(), 10u);

    EXPECT_EQ (feed.drain (4, 4), 8u);
    EXPECT_EQ (feed.getPending(), 2u);
    EXPECT_EQ (feed.getStartOffset(), 48u);
    EXPECT_EQ (feed.getSampleSpan(), 16u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ (feed.frameAt (56 + i), (std::array<double, 2>{i + 1.0, -(i + 1.0)}));
    EXPECT_EQ (feed.frameAt (55), (std::array<double, 2>{0.0, 0.0}));

    // The value of index 3 covers the last four frames; channel 1 carries the negatives.
    Collect right;
    feed.getDisplayValue (1, 3, right);
    EXPECT_EQ (right.samples, (std::vector<double>{-5.0, -6.0, -7.0, -8.0}));
}

TEST (DisplayFeed, DisplayValueFeedsExactlyItsSamplesOldestFirst)
{
    DisplayInterface<2> feed (12, {0.0, 0.0});
    for (int i = 0; i < 12; ++i)
        feed.offer ({double (i), 100.0 + i});
    EXPECT_EQ (feed.drain (4, 3), 12u);
    Collect left, right;
    feed.getDisplayValue (0, 1, left);
    feed.getDisplayValue (1, 2, right);
    EXPECT_EQ (left.samples, (std::vector<double>{3.0, 4.0, 5.0}));
    EXPECT_EQ (right.samples, (std::vector<double>{106.0, 107.0, 108.0}));
}

TEST (DisplayFeed, FullQueueDropsFramesWithoutCountingThem)
{
    DisplayInterface<1> feed (4, {1.0});
    // The feed holds at most its capacity; offer far more.
    std::size_t accepted = 0;
    for (int i = 0; i < 10000; ++i)
        accepted += feed.offer ({double (i)}) ? 1 : 0;
    EXPECT_EQ (accepted, 4u);
    EXPECT_EQ (feed.getPending(), accepted);
    EXPECT_EQ (feed.drain (4, 1), accepted);
    EXPECT_EQ (feed.getPending(), 0u);
    // The ring holds the newest accepted frames.
    EXPECT_EQ (feed.frameAt (3)[0], double (accepted - 1));
}

TEST (DisplayFeed, ResetDiscardsQueuedFramesAndRefillsTheRing)
{
    DisplayInterface<2> feed (16, {0.0, 0.0});
    for (int i = 0; i < 30; ++i)
        feed.offer ({1.0, 1.0});
    feed.drain (4, 2);
    feed.reset (32);
    EXPECT_EQ (feed.getPending(), 0u);
    EXPECT_EQ (feed.size(), 32u);
    EXPECT_EQ (feed.drain (16, 2), 0u);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ (feed.frameAt (i), (std::array<double, 2>{0.0, 0.0}));

    // The fresh queue works with the fresh tokens.
    feed.offer ({2.0, 3.0});
    EXPECT_EQ (feed.drain (1, 1), 1u);
    EXPECT_EQ (feed.frameAt (31), (std::array<double, 2>{2.0, 3.0}));

    // A reset to the same capacity does the same.
    for (int i = 0; i < 40; ++i)
        feed.offer ({4.0, 4.0});
    feed.reset (32);
    EXPECT_EQ (feed.getPending(), 0u);
    EXPECT_EQ (feed.drain (16, 2), 0u);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_EQ (feed.frameAt (i), (std::array<double, 2>{0.0, 0.0}));
    std::vector<std::array<double, 2>> frames (40, {5.0, 6.0});
    EXPECT_EQ (feed.offer (frames.data(), frames.size()), 32u);
    EXPECT_EQ (feed.drain (32, 1), 32u);
    EXPECT_EQ (feed.frameAt (0), (std::array<double, 2>{5.0, 6.0}));
}

TEST (DisplayFeed, BulkOffersQueueInOrderHoldAtMostTheCapacityAndDropTheRest)
{
    DisplayInterface<2> feed (100, {0.0, 0.0});
    std::vector<std::array<double, 2>> frames;
    for (int i = 1; i <= 150; ++i)
        frames.push_back ({double (i), -double (i)});
    EXPECT_EQ (feed.offer (frames.data(), 60), 60u);
    EXPECT_EQ (feed.offer (frames.data() + 60, 90), 40u); // room for 40 more, 50 dropped
    EXPECT_EQ (feed.getPending(), 100u);
    EXPECT_FALSE (feed.offer (frames[0]));
    EXPECT_EQ (feed.offer (frames.data(), 10), 0u);

    EXPECT_EQ (feed.drain (100, 1), 100u);
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ (feed.frameAt (i), frames[i]) << i;
    // Drained frames make room again, for single and bulk offers alike.
    EXPECT_TRUE (feed.offer (frames[100]));
    EXPECT_EQ (feed.offer (frames.data() + 101, 49), 49u);
    EXPECT_EQ (feed.drain (50, 1), 50u);
    EXPECT_EQ (feed.frameAt (99), frames[149]);

    // A one-channel feed takes its frames from plain samples.
    DisplayInterface<1> reduction (8, {1.0});
    double const gains[] = {0.5, 0.25, 0.125};
    EXPECT_EQ (reduction.offer (gains, 3), 3u);
    EXPECT_EQ (reduction.drain (3, 1), 3u);
    EXPECT_EQ (reduction.frameAt (7)[0], 0.125);
    EXPECT_EQ (reduction.frameAt (5)[0], 0.5);
}

TEST (DisplayFeed, UndrainedFeedAcceptsExactlyItsCapacity)
{
    for (std::size_t capacity : {1u, 31u, 32u, 33u, 1000u, 48000u})
    {
        DisplayInterface<1> single (capacity, {1.0});
        std::size_t accepted = 0;
        for (std::size_t i = 0; i < capacity + 100; ++i)
            accepted += single.offer ({double (i)}) ? 1 : 0;
        EXPECT_EQ (accepted, capacity);

        DisplayInterface<2> bulk (capacity, {0.0, 0.0});
        std::vector<std::array<double, 2>> frames (capacity + 100);
        EXPECT_EQ (bulk.offer (frames.data(), frames.size()), capacity);
        EXPECT_EQ (bulk.getPending(), capacity);
    }
}

TEST (DisplayFeed, ReadWindowNeverLeavesTheRing)
{
    // A consumer tuned for a higher rate asks for more values than the ring holds, or keeps
    // reading after a reset shrank the ring.
    DisplayInterface<2> feed (100, {0.5, 0.5});
    feed.drain (1000, 3);
    EXPECT_LE (feed.getStartOffset() + feed.getSampleSpan(), 100u);
    EXPECT_EQ (feed.getValueCount(), 33u);
    for (std::size_t index : {0u, 32u, 33u, 500u})
    {
        Collect c;
        feed.getDisplayValue (0, index, c);
        EXPECT_LE (c.samples.size(), 3u);
    }

    feed.drain (30, 3);
    feed.reset (10);
    EXPECT_LE (feed.getStartOffset() + feed.getSampleSpan(), 10u);
    Collect c;
    feed.getDisplayValue (1, 29, c);
    EXPECT_TRUE (c.samples.empty());
    feed.getDisplayValue (5, 0, c); // a channel the feed does not have
    EXPECT_TRUE (c.samples.empty());

    EXPECT_EQ (feed.drain (4, 0), 0u); // zero samples per value counts as one
    EXPECT_EQ (feed.getSamplesPerValue(), 1u);
}

TEST (DisplayFeed, ProducerAndConsumerThreadsLoseOnlyDroppedFrames)
{
    constexpr std::size_t capacity = 4096;
    constexpr std::size_t total = 400000;
    DisplayInterface<2> feed (capacity, {0.0, 0.0});
    std::atomic<bool> done{false};
    std::size_t dropped = 0; // written by the producer, read after join

    std::thread producer (
        [&]
        {
            std::mt19937 random (testSeed());
            std::uniform_int_distribution<std::size_t> burst (1, 256);
            double next = 1.0;
            for (std::size_t offered = 0; offered < total;)
            {
                auto const n = std::min (burst (random), total - offered);
                for (std::size_t i = 0; i < n; ++i, next += 1.0)
                    dropped += feed.offer ({next, -next}) ? 0 : 1;
                offered += n;
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
            done = true;
        });

    // Frames must arrive in order, each intact. A gap is either a frame the producer saw
    // dropped or one that a drain larger than the ring pushed out again at once (the queue
    // reserves whole blocks, so it may hold more than the ring).
    double last = 0.0;
    std::size_t received = 0, gaps = 0, overwritten = 0, rounds = 0;
    bool intact = true;
    auto consume = [&]
    {
        auto const n = feed.drain (capacity, 1);
        overwritten += n > capacity ? n - capacity : 0;
        for (std::size_t i = capacity - std::min (n, capacity); i < capacity; ++i)
        {
            auto const frame = feed.frameAt (i);
            intact = intact && frame[0] > last && frame[1] == -frame[0];
            gaps += static_cast<std::size_t> (frame[0] - last - 1.0);
            last = frame[0];
            ++received;
        }
    };
    while (! done)
    {
        consume();
        // Now and then the consumer stalls (a busy main thread), so the queue fills.
        auto const pause = ++rounds % 40 == 0 ? 30 : 1;
        std::this_thread::sleep_for (std::chrono::milliseconds (pause));
    }
    producer.join();
    consume();
    gaps += static_cast<std::size_t> (double (total) - last);

    EXPECT_TRUE (intact);
    EXPECT_EQ (received + dropped + overwritten, total);
    EXPECT_EQ (gaps, dropped + overwritten);
    EXPECT_GT (dropped, 0u);
    EXPECT_EQ (feed.getPending(), 0u);
    EXPECT_GT (received, total / 2);
}
