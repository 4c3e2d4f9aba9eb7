/*
 * Runs the limiter as a whole, with the real detector and amplifier where sound matters and with
 * recording parts where the path of commands matters. Commands go in through push, possibly from
 * another thread, wait in a queue, and are performed by both parts when the processing thread
 * calls update; process then handles a block of audio. The tests check the constant delay, the
 * ceiling on the output, the order and loss of commands, a move in mid-stream, and that a running
 * limiter allocates nothing.
 */
#include "source/dsp/LookAheadLimiter.h"

#include "AllocationCounter.h"
#include "source/dsp/Detector.h"
#include "source/dsp/MultiChannelBuffer.h"
#include "src/dsp/Amplifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using qm::dsp::LimiterProtocol;
using qm::dsp::MultiChannelBuffer;
using Limiter = qm::dsp::LookAheadLimiter<double, double>;
using Command = Limiter::Command;

// A part that writes down every command it performs as "<name><index>".
class RecordingPart final : public qm::dsp::IAudioProcessor<double, LimiterProtocol>
{
public:
    // Keeps a reference to log, so the log must outlive the part. Two parts sharing one log record
    // the order in which they perform.
    RecordingPart (std::string name, std::vector<std::string>& log)
        : name (std::move (name))
        , log (log)
    {
    }
    void push (Command const&) noexcept override {}
    void perform (Command const& command) noexcept override
    {
        // index() is the position of the held alternative in the Command variant; the expected
        // strings in the tests change if the alternatives are reordered.
        log.push_back (name + std::to_string (command.index()));
    }
    void update() noexcept override {}
    void process (qm::dsp::ProcessingContext<double>) noexcept override {}

private:
    std::string name;
    std::vector<std::string>& log;
};

constexpr std::size_t MaxBlock = 256;
constexpr std::size_t MaxAttack = 30;

struct LimiterRig
{
    // The detector's maximum attack and the limiter's look-ahead are both MaxAttack. They must
    // agree, or the gain would not meet the audio it was computed for.
    LimiterRig()
        : limiter (std::make_unique<qm::dsp::Detector> (
                       gainReduction, 12, std::pair<std::size_t, std::size_t>{6, MaxAttack}, 0, 2,
                       MaxBlock),
                   std::make_unique<qm::dsp::Amplifier> (1.0, 48000.0, 2, MaxBlock), 2, MaxBlock,
                   MaxAttack)
    {
    }

    // Runs both channels through in blocks of blockSize; returns the output of both.
    std::vector<double> run (std::vector<double> const& samples, std::size_t blockSize = MaxBlock)
    {
        std::vector<double> result;
        for (std::size_t start = 0; start < samples.size(); start += blockSize)
        {
            auto const n = std::min (blockSize, samples.size() - start);
            // The second channel is the first times -0.5, so swapped channels or a lost sign would
            // show: 0.8 goes in as 0.8 and -0.4. The results are interleaved, sample j at 2j and
            // 2j + 1.
            for (std::size_t c = 0; c < 2; ++c)
                for (std::size_t j = 0; j < n; ++j)
                    input.channel (c)[j] = samples[start + j] * (c == 0 ? 1.0 : -0.5);
            // Comes before process, so commands pushed since the last block already apply to this
            // one.
            limiter.update();
            limiter.process ({n, &input, &output, nullptr});
            for (std::size_t j = 0; j < n; ++j)
                for (std::size_t c = 0; c < 2; ++c)
                    result.push_back (output.channel (c)[j]);
        }
        return result;
    }

    // Declared before limiter because the detector is constructed with it and writes into it while
    // processing.
    std::vector<double> gainReduction = std::vector<double> (MaxBlock, 0.0);
    Limiter limiter;
    MultiChannelBuffer<double> input{2, MaxBlock};
    MultiChannelBuffer<double> output{2, MaxBlock};
};

std::vector<double> loudNoise (std::size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<double> noise (0.0, 1.0);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    std::vector<double> samples (n);
    // Normal noise of deviation 1 in which about one sample in 200 is six times louder, giving
    // isolated peaks far above the thresholds used.
    for (auto& s : samples)
        s = noise (rng) * (unit (rng) < 0.005 ? 6.0 : 1.0);
    return samples;
}

TEST (LookAheadLimiter, QuietSignalComesOutDelayedByTheLookAhead)
{
    LimiterRig rig;
    std::vector<double> samples (600);
    // Starts at i + 1 so that the first sample is not zero and the start of the delayed signal can
    // be told from the silence before it.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.8 * std::sin (0.05 * static_cast<double> (i + 1));
    auto const out = rig.run (samples, 100);
    for (std::size_t j = 0; j < samples.size(); ++j)
    {
        // The first 30 outputs come from the empty delay line; output 30 is input 0, in spite of
        // the block borders every 100 samples.
        auto const expected = j < MaxAttack ? 0.0 : samples[j - MaxAttack];
        ASSERT_DOUBLE_EQ (out[2 * j], expected) << j;
        ASSERT_DOUBLE_EQ (out[2 * j + 1], -0.5 * expected) << j;
    }
}

TEST (LookAheadLimiter, OutputNeverExceedsThresholdTimesOutputGain)
{
    LimiterRig rig;
    rig.limiter.push (qm::dsp::SetThreshold<double>{0.25});
    rig.limiter.push (qm::dsp::SetOutputGain<double>{1.5});
    rig.limiter.push (qm::dsp::SetReleaseSamples{400});
    rig.run (std::vector<double> (4000, 0.0)); // the output gain settles
    // Blocks of 77 samples make the peaks and their look-ahead fall across block borders in many
    // different ways.
    auto const out = rig.run (loudNoise (20000, 5), 77);
    auto const peak = std::abs (*std::max_element (
        out.begin(), out.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); }));
    // The ceiling of 0.375 holds without any rounding margin. The lower bound of 0.37125 shows
    // that the limiter uses the range instead of just turning everything down.
    EXPECT_LE (peak, 0.25 * 1.5);
    EXPECT_GT (peak, 0.25 * 1.5 * 0.99);
}

TEST (LookAheadLimiter, PushedCommandsWaitForUpdateAndReachDetectorBeforeAmplifier)
{
    std::vector<std::string> log;
    Limiter limiter (std::make_unique<RecordingPart> ("d", log),
                     std::make_unique<RecordingPart> ("a", log), 2, 8, 4);
    // Pushes from a second thread. The join completes before the log is read, so the empty log
    // proves that push alone performs nothing.
    std::thread producer (
        [&]
        {
            limiter.push (qm::dsp::SetThreshold<double>{0.5});
            limiter.push (std::monostate{});
            limiter.push (qm::dsp::SetAttackSamples{3});
        });
    producer.join();
    EXPECT_TRUE (log.empty());
    limiter.update();
    // Each command passes through both parts before the next one starts. The numbers are the
    // variant positions: threshold 4, monostate 0, attack 1.
    EXPECT_EQ (log, (std::vector<std::string>{"d4", "a4", "d0", "a0", "d1", "a1"}));
    limiter.update();
    EXPECT_EQ (log.size(), 6u);
}

// A part that keeps the hold times it performs.
class HoldRecorder final : public qm::dsp::IAudioProcessor<double, LimiterProtocol>
{
public:
    void push (Command const&) noexcept override {}
    void perform (Command const& command) noexcept override
    {
        if (auto const* hold = std::get_if<qm::dsp::SetHoldSamples> (&command))
            holds.push_back (hold->samples);
    }
    void update() noexcept override {}
    void process (qm::dsp::ProcessingContext<double>) noexcept override {}

    std::vector<std::size_t> holds;
};

// One thread pushes bursts while another runs blocks: every command arrives, in push order.
TEST (LookAheadLimiter, CommandsPushedDuringProcessingArriveInPushOrder)
{
    auto recorder = std::make_unique<HoldRecorder>();
    // Taken before the recorder is moved into the limiter. The move hands over the pointer, not
    // the object, so the reference stays valid while the limiter keeps the part.
    auto const& holds = recorder->holds;
    std::vector<std::string> unused;
    Limiter limiter (std::move (recorder), std::make_unique<RecordingPart> ("a", unused), 1, 64, 4);
    MultiChannelBuffer<double> input (1, 64), output (1, 64);
    constexpr std::size_t total = 20000;
    constexpr std::size_t burst = 500; // below the queue's room, so nothing is dropped
    // Carries the count from the processing thread to the producer, which must not read the
    // growing vector itself.
    std::atomic<std::size_t> performed{0};
    std::thread producer (
        [&]
        {
            for (std::size_t i = 1; i <= total; ++i)
            {
                limiter.push (qm::dsp::SetHoldSamples{i});
                // After every 500 commands the producer waits until all of them have been
                // performed, so no more than 500 are ever queued.
                if (i % burst == 0)
                    while (performed.load() < i)
                        std::this_thread::yield();
            }
        });
    while (performed.load() < total)
    {
        limiter.update();
        limiter.process ({64, &input, &output, nullptr});
        // Updated once per block. The final value, total, also releases the producer from its last
        // wait, so the join below can finish.
        performed = holds.size();
    }
    producer.join();
    ASSERT_EQ (holds.size(), total);
    for (std::size_t i = 0; i < total; ++i)
        ASSERT_EQ (holds[i], i + 1);
}

TEST (LookAheadLimiter, CommandPushedIntoAFullQueueIsDropped)
{
    std::vector<std::string> log;
    Limiter limiter (std::make_unique<RecordingPart> ("d", log),
                     std::make_unique<RecordingPart> ("a", log), 1, 8, 4);
    // 1023 commands and the release command make 1024, the number the queue is expected to take.
    for (int i = 0; i < 1023; ++i)
        limiter.push (qm::dsp::SetHoldSamples{1});
    limiter.push (qm::dsp::SetReleaseSamples{1});
    limiter.push (qm::dsp::SetAttackSamples{1}); // finds the queue full
    limiter.update();
    // 1024 commands performed by two parts give 2048 entries. The last is a2, the release command;
    // an accepted attack command would have ended the log with a1.
    EXPECT_EQ (log.size(), 2048u);
    EXPECT_EQ (log.back(), "a2");
    limiter.update();
    EXPECT_EQ (log.size(), 2048u);
    // The queue has been emptied, so the same command is accepted now.
    limiter.push (qm::dsp::SetAttackSamples{1});
    limiter.update();
    EXPECT_EQ (log.back(), "a1");
}

TEST (LookAheadLimiter, MovedLimiterProcessesAsTheSourceWouldAndKeepsItsQueue)
{
    auto const first = loudNoise (1000, 11);
    auto const second = loudNoise (3000, 12);
    LimiterRig reference;
    LimiterRig source;
    // Source must stay alive while target runs: the moved detector was constructed with source's
    // gainReduction and goes on writing there.
    LimiterRig target;
    reference.run (first);
    source.run (first);
    reference.limiter.push (qm::dsp::SetThreshold<double>{0.3});
    // Pushed but not yet performed when the move happens, so the new threshold reaches target only
    // if the queue moves along with the audio state.
    source.limiter.push (qm::dsp::SetThreshold<double>{0.3});
    target.limiter = std::move (source.limiter);
    EXPECT_EQ (target.run (second, 64), reference.run (second, 64));
}

TEST (LookAheadLimiter, UpdateAndProcessNeitherAllocateNorLock)
{
    LimiterRig rig;
    auto const samples = loudNoise (MaxBlock, 3);
    rig.limiter.push (qm::dsp::SetThreshold<double>{0.5}); // registers this thread as a producer
    std::copy (samples.begin(), samples.end(), rig.input.channel (0).begin());
    std::copy (samples.begin(), samples.end(), rig.input.channel (1).begin());
    // Counting begins after the rig, the noise and the first push, whose allocations are allowed.
    qm::test::AllocationScope scope;
    for (int block = 0; block < 20; ++block)
    {
        // Attacks 6 to 25 all lie within the permitted range, so each block changes the stage
        // length, delay or hold, and that must not allocate either.
        rig.limiter.push (qm::dsp::SetAttackSamples{static_cast<std::size_t> (6 + block)});
        rig.limiter.update();
        rig.limiter.process ({MaxBlock, &rig.input, &rig.output, nullptr});
    }
    EXPECT_EQ (scope.count(), 0u);
}
} // namespace
