/*
 * Feeds numbered ramps and random blocks through DelayLine and checks that they come out the
 * expected number of samples late, then repeats the idea one level up on Delay, which holds one
 * delay setting per channel. A DelayLine keeps its history between process calls, so consecutive
 * blocks form one stream and the tests depend on call order. Delay takes commands in two ways:
 * push queues them until update applies them, while perform acts directly. Most checks use exact
 * equality, because a delay moves samples without doing arithmetic on them.
 */
#include "source/dsp/Delay.h"
#include "source/dsp/DelayLine.h"
#include "source/dsp/MultiChannelBuffer.h"

#include "TestRandom.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{
using namespace qm::dsp;

// Starts at 1 by default so that no input sample equals 0, the value a line gives out before its
// first real sample arrives.
std::vector<double> ramp (std::size_t n, double start = 1.0)
{
    std::vector<double> v (n);
    std::iota (v.begin(), v.end(), start);
    return v;
}

// Uses an output vector separate from the input. The line is passed by reference and keeps its
// history, so two calls in a row continue one stream.
std::vector<double> run (DelayLine<double>& line, std::vector<double> const& input)
{
    std::vector<double> out (input.size());
    line.process (input, out, input.size());
    return out;
}

TEST (DelayLine, ZeroDelayPassesTheInputOnBothPaths)
{
    for (std::size_t n : {3u, 40u}) // block path, then per-sample path
    {
        DelayLine<double> line (10, 0);
        auto const input = ramp (n);
        EXPECT_EQ (run (line, input), input) << n;
    }
}

TEST (DelayLine, DelayAboveTheCapacityIsClamped)
{
    // The requested delay 20 exceeds the capacity 8, so both the constructor and setDelay must
    // settle on 8 instead of failing. A capacity that cannot be allocated is different:
    // construction must throw.
    DelayLine<double> line (8, 20);
    EXPECT_EQ (line.getDelay(), 8u);
    line.setDelay (100);
    EXPECT_EQ (line.getDelay(), 8u);
    EXPECT_THROW (DelayLine<double> (std::numeric_limits<std::size_t>::max(), 0),
                  std::length_error);
}

struct PathCase
{
    std::size_t blockSize;
};

class DelayLinePaths : public ::testing::TestWithParam<PathCase>
{
};

// C = 10, D = 4: blocks of 5 take the bulk path (D + n = 9), blocks of 6 and more the per-sample
// path, blocks longer than the ring (12) too.
TEST_P (DelayLinePaths, OutputIsTheInputFourSamplesLate)
{
    // Three equal blocks go through one line, so samples must carry over from block to block. With
    // n = 5, output[4] is input[0] = 1 and the second block opens with input[1] = 2. With n = 1
    // the whole output is three zeros, shorter than the delay.
    auto const n = GetParam().blockSize;
    DelayLine<double> line (10, 4);
    auto const input = ramp (3 * n);
    std::vector<double> output;
    for (std::size_t b = 0; b < 3; ++b)
    {
        std::vector<double> block (input.begin() + b * n, input.begin() + (b + 1) * n);
        auto const out = run (line, block);
        output.insert (output.end(), out.begin(), out.end());
    }
    for (std::size_t i = 0; i < output.size(); ++i)
        EXPECT_EQ (output[i], i < 4 ? 0.0 : input[i - 4]) << "n " << n << " i " << i;
}

INSTANTIATE_TEST_SUITE_P (BlockSizes, DelayLinePaths,
                          ::testing::Values (PathCase{1}, PathCase{5}, PathCase{6}, PathCase{11},
                                             PathCase{12}, PathCase{25}));

// Three lines with the same settings receive the same stream: one writes to a separate output, one
// works in place, and one goes sample by sample as the reference. Block lengths from 0 to 80 cover
// empty blocks and blocks longer than the capacity 64, and delays up to 70 include values that get
// clamped.
TEST (DelayLine, BothPathsAgreeWithSampleBySampleOnRandomBlocksAndDelays)
{
    auto rng = qm::test::seededGenerator();
    std::uniform_real_distribution<double> value (-1.0, 1.0);
    std::uniform_int_distribution<std::size_t> blockLength (0, 80);
    std::uniform_int_distribution<std::size_t> delayLength (0, 70);

    DelayLine<double> bulk (64, 7);
    DelayLine<double> inPlace (64, 7);
    DelayLine<double> single (64, 7);
    for (int block = 0; block < 2000; ++block)
    {
        // The delay changes on blocks 0, 7, 14 and so on, for all three lines before any of them
        // reads the block. Changing one line later would shift its stream against the others.
        if (block % 7 == 0)
        {
            auto const d = delayLength (rng);
            bulk.setDelay (d);
            inPlace.setDelay (d);
            single.setDelay (d);
        }
        std::vector<double> input (blockLength (rng));
        for (auto& x : input)
            x = value (rng);
        auto const out = run (bulk, input);
        auto buffer = input;
        inPlace.process (buffer, buffer, buffer.size());
        for (std::size_t i = 0; i < input.size(); ++i)
        {
            auto const expected = single.processSample (input[i]);
            ASSERT_EQ (out[i], expected) << "block " << block << " i " << i;
            ASSERT_EQ (buffer[i], expected) << "block " << block << " i " << i;
        }
    }
}

TEST (DelayLine, DelayChangesSkipOrRepeatHistory)
{
    DelayLine<double> line (16, 10);
    run (line, ramp (20)); // ring now holds 11..20 as the pending ten samples
    // The next sample written will be 21, and four before it is 17, so 11 to 16 are passed over.
    line.setDelay (4);
    // Lowering 10 -> 4 skips 6 samples: the next read is the sample written 4 before it.
    EXPECT_EQ (run (line, ramp (3, 21.0)), (std::vector<double>{17, 18, 19}));
    // The samples 21 to 23 have been written, so the next is 24 and ten before it is 14. This
    // needs the ring to keep samples that the shorter delay had already passed over.
    line.setDelay (10);
    // Raising 4 -> 10 sends 6 samples out a second time.
    EXPECT_EQ (run (line, ramp (3, 24.0)), (std::vector<double>{14, 15, 16}));
}

TEST (DelayLine, ClearSilencesTheHistoryAndKeepsTheDelay)
{
    DelayLine<double> line (16, 3);
    run (line, ramp (10));
    // Without this call the next three outputs would be the pending 8, 9 and 10. They become
    // zeros, and 100 then appears at index 3, which shows that the delay of 3 survived.
    line.clear();
    EXPECT_EQ (run (line, ramp (5, 100.0)), (std::vector<double>{0, 0, 0, 100, 101}));
}

TEST (Delay, CommandsSetEveryChannelOneChannelOrClearTheHistory)
{
    Delay<double> delay (2, 2, 32);
    MultiChannelBuffer<double> buffer (2, 6);
    // Refills both channels before a process call, since processing in place has overwritten the
    // previous input.
    auto fill = [&] (double base)
    {
        for (std::size_t c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < 6; ++i)
                buffer.channel (c)[i] = base + static_cast<double> (i);
    };
    auto channel = [&] (std::size_t c)
    {
        auto const s = buffer.channel (c);
        return std::vector<double> (s.begin(), s.end());
    };

    fill (1.0);
    delay.process ({6, &buffer, &buffer, nullptr});
    EXPECT_EQ (channel (0), (std::vector<double>{0, 0, 1, 2, 3, 4}));

    // A queued command reaches the channel at update. Channel 1 moves to 3 and channel 0 must stay
    // at 2.
    delay.push (SetChannelDelaySamples{1, 3});
    delay.update();
    EXPECT_EQ (delay.getDelay (0), 2u);
    EXPECT_EQ (delay.getDelay (1), 3u);

    // After the first block, 5 and 6 are still pending. The clear removes them, so the next block
    // opens with 0 rather than 6, and the second command brings both channels from 2 and 3 back to
    // one common delay.
    delay.push (ClearBuffers{});
    delay.push (SetDelaySamples{1});
    delay.update();
    fill (10.0);
    delay.process ({6, &buffer, &buffer, nullptr});
    EXPECT_EQ (channel (0), (std::vector<double>{0, 10, 11, 12, 13, 14}));
    EXPECT_EQ (channel (1), (std::vector<double>{0, 10, 11, 12, 13, 14}));

    // A channel out of range is ignored.
    delay.perform (SetChannelDelaySamples{2, 9});
    EXPECT_EQ (delay.getDelay (0), 1u);
    EXPECT_EQ (delay.getDelay (1), 1u);
}

TEST (Delay, MovedBlockKeepsItsHistoryAndQueuedCommands)
{
    Delay<double> source (1, 2, 8);
    MultiChannelBuffer<double> buffer (1, 2);
    buffer.channel (0)[0] = 1.0;
    buffer.channel (0)[1] = 2.0;
    source.process ({2, &buffer, &buffer, nullptr});
    // Left queued on purpose: update is called on the moved object, so the command has to travel
    // with the move.
    source.push (SetDelaySamples{3});

    Delay<double> moved (std::move (source));
    moved.update();
    EXPECT_EQ (moved.getDelay (0), 3u);
    buffer.channel (0)[0] = 0.0;
    buffer.channel (0)[1] = 0.0;
    // The two expected values separate the possible losses. If the queued delay of 3 were lost,
    // the old delay of 2 would give 1 first; if the history were lost, the second sample would be
    // 0 instead of 1.
    moved.process ({2, &buffer, &buffer, nullptr});
    // Delay 3 after two written samples: one pre-roll zero, then 1 and 2 ... the first sample
    // read is the one written 3 before the next write.
    EXPECT_EQ (buffer.channel (0)[0], 0.0);
    EXPECT_EQ (buffer.channel (0)[1], 1.0);
}
} // namespace
