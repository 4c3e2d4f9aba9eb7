/*
 * Checks a running-sum averager against a slow reference that adds up its whole window again on
 * each call, so rounding drift in the running sum shows as a difference. Several tests feed one
 * random sequence, with a fixed seed so that a failure repeats, to two objects side by side and
 * compare them sample by sample. Others use constant input, whose average is known in advance, or
 * read back the stage lengths of a cascade. Both sides of a comparison must take the same samples
 * in the same order, because each keeps its history between calls.
 */
#include "source/dsp/MovingAverageFilter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <numeric>
#include <random>
#include <vector>

namespace
{
using qm::dsp::MovingAverageFilter;

// The mean of the last `length` values taken, zeros before the first.
class NaiveMean
{
public:
    // The deque starts with maxLength zeros and take() keeps that size, so mean() can reach back
    // maxLength entries from the first call on.
    explicit NaiveMean (std::size_t maxLength)
        : history (maxLength, 0.0)
    {
    }

    void take (double v)
    {
        history.push_back (v);
        history.pop_front();
    }

    // The length must lie between 1 and maxLength: 0 would divide by zero, and more would start
    // before the deque. With a maxLength of 4, after taking 3 and 5, length 2 gives 8 / 2 = 4 and
    // length 4 gives 8 / 4 = 2.
    double mean (std::size_t length) const
    {
        return std::accumulate (history.end() - static_cast<std::ptrdiff_t> (length), history.end(),
                                0.0) /
               static_cast<double> (length);
    }

private:
    std::deque<double> history;
};

TEST (MovingAverageFilter, RunningMeanMatchesNaiveMeanOverLongRandomRun)
{
    std::mt19937 rng (1234);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    for (std::size_t length : {1u, 2u, 7u, 64u})
    {
        MovingAverageFilter<1> filter (length, 64);
        NaiveMean naive (64);
        for (int i = 0; i < 20000; ++i)
        {
            auto const v = dist (rng) * 1000.0;
            naive.take (v);
            ASSERT_NEAR (filter.process (v), naive.mean (length), 1e-9) << length << " " << i;
        }
    }
}

TEST (MovingAverageFilter, BlockProcessingEqualsPerSampleAcrossLengthChanges)
{
    std::mt19937 rng (99);
    std::uniform_real_distribution<double> dist (0.0, 4.0);
    MovingAverageFilter<3> perSample (30, 90);
    MovingAverageFilter<3> block (30, 90);
    std::vector<double> scratch (128);
    std::size_t const lengths[] = {10, 3, 1, 30, 7};
    for (std::size_t round = 0; round < 40; ++round)
    {
        // Blocks grow by 3 from 1 to 118 values, so the 128 entries of scratch cover the largest.
        std::vector<double> values (1 + round * 3);
        for (auto& v : values)
            v = dist (rng);
        // The block call overwrites values, so the per-sample results are computed from a copy
        // first.
        auto expected = values;
        for (auto& v : expected)
            v = perSample.process (v);
        block.process (values, scratch, values.size());
        for (std::size_t j = 0; j < values.size(); ++j)
            ASSERT_EQ (values[j], expected[j]) << round << " " << j;
        perSample.setStageLength (lengths[round % 5]);
        block.setStageLength (lengths[round % 5]);
    }
}

// A settled mean stays put when the length changes, sample for sample, in both directions.
TEST (MovingAverageFilter, LengthChangeKeepsASettledMeanExactly)
{
    MovingAverageFilter<1> filter (8, 64);
    for (int i = 0; i < 100; ++i)
        filter.process (2.0);
    for (std::size_t length : {5u, 2u, 1u, 13u, 64u, 3u})
    {
        filter.setLength (length);
        // Read before a new sample arrives: the length change itself has to keep the mean, not the
        // samples after it.
        EXPECT_NEAR (filter.mean(), 2.0, 1e-12);
        for (std::size_t i = 0; i < 3 * length + 5; ++i)
            ASSERT_NEAR (filter.process (2.0), 2.0, 1e-12) << length << " " << i;
    }
}

// After a length change the sum is scaled until the first resynchronisation, which must then
// give the exact mean of the values in the new window.
TEST (MovingAverageFilter, MeanIsExactOneWindowAfterALengthChange)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (1.0, 3.0);
    MovingAverageFilter<1> filter (6, 40);
    NaiveMean naive (40);
    auto take = [&]
    {
        auto const v = dist (rng);
        naive.take (v);
        return filter.process (v);
    };
    for (int i = 0; i < 50; ++i)
        take();
    for (std::size_t length : {20u, 4u, 1u, 33u, 9u})
    {
        filter.setLength (length);
        // Drops the first length - 1 results, so the first one checked is the sample that
        // completes a window since the change: the 20th for length 20. For length 1 nothing is
        // dropped.
        for (std::size_t i = 0; i + 1 < length; ++i)
            take();
        for (std::size_t i = 0; i < 2 * length + 3; ++i)
        {
            auto const mean = take();
            ASSERT_NEAR (mean, naive.mean (length), 1e-12) << length << " " << i;
        }
    }
}

// Each stage gets a third of the total, rounded down but at least 1: 10 gives 3, while 2 and 0
// both give 1. The maximum is split in the same way, 30 into 10.
TEST (MovingAverageFilter, CascadeSplitsTheTotalLengthOverItsStages)
{
    struct Case
    {
        std::size_t total, max, stageLength, stageMax;
    };
    for (auto const c :
         {Case{9, 9, 3, 3}, Case{2, 9, 1, 3}, Case{0, 12, 1, 4}, Case{10, 30, 3, 10}})
    {
        MovingAverageFilter<3> filter (c.total, c.max);
        for (std::size_t s = 0; s < 3; ++s)
        {
            EXPECT_EQ (filter.stage (s).getLength(), c.stageLength) << c.total;
            EXPECT_EQ (filter.stage (s).getMaxLength(), c.stageMax) << c.total;
        }
    }
}

// Three stages of 3 span 7 samples: a step reaches its full height at the 7th sample.
TEST (MovingAverageFilter, ThreeStagesOfThreeReachAStepAtTheSeventhSample)
{
    // Each stage of 3 adds 2 samples to the span, so 1 + 3 x 2 = 7. At the 6th sample the output
    // is 26/27, about 0.963, still clearly below the limit of 0.999.
    MovingAverageFilter<3> filter (9, 9);
    for (int i = 1; i <= 10; ++i)
    {
        auto const y = filter.process (1.0);
        if (i < 7)
            EXPECT_LT (y, 1.0 - 1e-3) << i;
        else
            EXPECT_NEAR (y, 1.0, 1e-15) << i;
    }
}
// After a value held long enough, what follows is averaged the same however long it was held:
// the running sums restart as a resynchronisation would when the value changes.
TEST (MovingAverageFilter, AfterALongHoldTheOutputDoesNotDependOnItsLength)
{
    std::mt19937 rng (77);
    std::uniform_real_distribution<double> dist (1.0, 3.0);
    std::vector<double> signal (3000);
    for (auto& v : signal)
        v = dist (rng);
    // The filter is passed by value, so each call starts from a fresh one, and only the outputs
    // after the hold are returned, which makes runs of different hold lengths comparable.
    auto afterHold = [&] (auto filter, std::size_t held)
    {
        std::vector<double> values (held, 1.0);
        values.insert (values.end(), signal.begin(), signal.end());
        filter.process (values, {}, values.size());
        return std::vector<double> (values.end() - static_cast<std::ptrdiff_t> (signal.size()),
                                    values.end());
    };
    for (std::size_t length : {1u, 5u, 48u})
    {
        SCOPED_TRACE (length);
        auto const single = afterHold (MovingAverageFilter<1> (length, 64), 1000);
        auto const cascade = afterHold (MovingAverageFilter<3> (3 * length, 192), 1000);
        // These holds end at different points of a 48-sample window: 1000 leaves 40 over, 1013
        // leaves 5 and 1500 leaves 12. A resynchronisation counted from the first sample would
        // fall elsewhere in the signal and round differently, which the exact comparison would
        // catch.
        for (std::size_t held : {1001u, 1013u, 1500u})
        {
            EXPECT_EQ (afterHold (MovingAverageFilter<1> (length, 64), held), single) << held;
            EXPECT_EQ (afterHold (MovingAverageFilter<3> (3 * length, 192), held), cascade) << held;
        }
        // The mean is still the mean of the window.
        NaiveMean naive (64);
        MovingAverageFilter<1> filter (length, 64);
        for (std::size_t i = 0; i < 1013 + signal.size(); ++i)
        {
            auto const v = i < 1013 ? 1.0 : signal[i - 1013];
            naive.take (v);
            ASSERT_NEAR (filter.process (v), naive.mean (length), 1e-12) << i;
        }
    }
}

} // namespace
