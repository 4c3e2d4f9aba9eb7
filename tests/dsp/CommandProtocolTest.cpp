/*
 * Checks how commands travel from the threads that set parameters to the block that applies them.
 * A protocol defines the variant of records a block accepts; push puts such a record in a queue,
 * and update drains the queue through a staging area and performs each record. The compile-time
 * part fixes the layout of the variants. The rest covers push order within and across threads, the
 * limit on one drain, superseded and dropped commands, and the absence of allocations.
 */
#include "source/dsp/Dsp.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

namespace
{
using namespace qm::dsp;

// Checks the position as well as the type. Positions matter because code may use them directly, as
// std::get<1> and index() do further down.
template <typename Variant, std::size_t Index, typename Expected>
constexpr bool alternativeIs = std::is_same_v<std::variant_alternative_t<Index, Variant>, Expected>;

using GainCommand = GainProtocol<double>::Command;
using DelayCommand = DelayProtocol::Command;
using LimiterCommand = LimiterProtocol::Command;
using ModelCommand = CombinedProtocol<LimiterProtocol, Protocol<SaturationAmount>>::Command;

static_assert (std::variant_size_v<GainCommand> == 1);
static_assert (alternativeIs<GainCommand, 0, SetGain<double>>);

static_assert (std::variant_size_v<DelayCommand> == 3);
static_assert (alternativeIs<DelayCommand, 0, SetDelaySamples>);
static_assert (alternativeIs<DelayCommand, 1, SetChannelDelaySamples>);
static_assert (alternativeIs<DelayCommand, 2, ClearBuffers>);

static_assert (std::variant_size_v<LimiterCommand> == 6);
// The empty record comes first, so a default-constructed limiter command holds it.
static_assert (alternativeIs<LimiterCommand, 0, std::monostate>);
static_assert (alternativeIs<LimiterCommand, 1, SetAttackSamples>);
static_assert (alternativeIs<LimiterCommand, 2, SetReleaseSamples>);
static_assert (alternativeIs<LimiterCommand, 3, SetHoldSamples>);
static_assert (alternativeIs<LimiterCommand, 4, SetThreshold<double>>);
static_assert (alternativeIs<LimiterCommand, 5, SetOutputGain<double>>);

// Combining protocols appends the second list to the first: six limiter records, then
// SaturationAmount at index 6.
static_assert (std::variant_size_v<ModelCommand> == 7);
static_assert (std::is_same_v<ModelCommand, LimiterModelProtocol::Command>);
static_assert (alternativeIs<ModelCommand, 0, std::monostate>);
static_assert (alternativeIs<ModelCommand, 5, SetOutputGain<double>>);
static_assert (alternativeIs<ModelCommand, 6, SaturationAmount>);

// An empty protocol adds nothing when combined with another, not even its std::monostate, so the
// result is the plain gain command.
static_assert (std::is_same_v<EmptyProtocol::Command, std::variant<std::monostate>>);
static_assert (std::is_same_v<CombinedProtocol<Protocol<SetGain<double>>, EmptyProtocol>::Command,
                              GainCommand>);

// Trivially copyable commands can be moved through the queue and the staging area without running
// code of their own or allocating.
static_assert (std::is_trivially_copyable_v<GainCommand>);
static_assert (std::is_trivially_copyable_v<DelayCommand>);
static_assert (std::is_trivially_copyable_v<ModelCommand>);

// Field order of the two-field record.
static_assert (SetChannelDelaySamples{1, 3}.channel == 1 &&
               SetChannelDelaySamples{1, 3}.samples == 3);

/** A queued block over the limiter protocol that records what it performs. */
class RecordingBlock final : public IAudioProcessor<double, LimiterProtocol>
{
public:
    // perform is noexcept and appends to this vector, so room is reserved in advance. The largest
    // test performs 2 * 5000 commands, which fits without reallocation.
    RecordingBlock() { performed.reserve (16384); }

    // The result is ignored here, so a command refused by a full queue is lost silently. Use
    // tryPush where that matters.
    void push (Command const& command) noexcept override { enqueueCommand (commandQueue, command); }
    void perform (Command const& command) noexcept override { performed.push_back (command); }
    // Runs a single drain, so commands beyond its limit wait for the next call.
    void update() noexcept override
    {
        drainCommands (commandQueue, dequeuedCommands,
                       [this] (Command const& command) { this->perform (command); });
    }
    void process (ProcessingContext<double>) noexcept override {}

    /** Like push, but tells whether the command was queued. */
    bool tryPush (Command const& command) noexcept
    {
        return enqueueCommand (commandQueue, command);
    }

    std::vector<Command> performed;

private:
    CommandQueue<Command> commandQueue{CommandQueueCapacity};
    CommandStaging<Command> dequeuedCommands{};
};

// Pushing alone performs nothing. The first update performs all three in order, and the second
// finds an empty queue, so the count stays at 3.
TEST (CommandQueue, CommandsFromOneThreadArePerformedByTheNextUpdateInPushOrder)
{
    RecordingBlock block;
    block.push (SetAttackSamples{96});
    block.push (SetReleaseSamples{6000});
    block.push (SetHoldSamples{288});
    EXPECT_TRUE (block.performed.empty());

    block.update();
    ASSERT_EQ (block.performed.size(), 3u);
    EXPECT_EQ (std::get<SetAttackSamples> (block.performed[0]).samples, 96u);
    EXPECT_EQ (std::get<SetReleaseSamples> (block.performed[1]).samples, 6000u);
    EXPECT_EQ (std::get<SetHoldSamples> (block.performed[2]).samples, 288u);

    block.update();
    EXPECT_EQ (block.performed.size(), 3u);
}

// std::monostate carries no value but is still a command: it takes a place in the queue and
// reaches perform.
TEST (CommandQueue, EmptyCommandIsQueuedAndPerformed)
{
    RecordingBlock block;
    block.push (std::monostate{});
    block.update();
    ASSERT_EQ (block.performed.size(), 1u);
    EXPECT_EQ (block.performed[0].index(), 0u);
}

TEST (CommandQueue, OneDrainTakesAtMost1024AndLeavesTheRestForTheNext)
{
    // Two producers, so that more commands wait than one drain takes. A channel's delay sets
    // that channel only, so no command here replaces another.
    CommandQueue<DelayCommand> queue (4 * CommandQueueCapacity);
    CommandStaging<DelayCommand> staging{};
    std::thread other (
        [&]
        {
            for (std::size_t i = 0; i < 1000; ++i)
                ASSERT_TRUE (enqueueCommand (queue, DelayCommand{SetChannelDelaySamples{0, i}}));
        });
    // Joining first means the other thread's 1000 commands are all queued before this thread adds
    // its 500.
    other.join();
    for (std::size_t i = 1000; i < 1500; ++i)
        ASSERT_TRUE (enqueueCommand (queue, DelayCommand{SetChannelDelaySamples{1, i}}));

    std::vector<std::size_t> seen;
    seen.reserve (1500);
    // Index 1 of the delay command is SetChannelDelaySamples; std::get would throw for any other
    // record.
    auto record = [&] (DelayCommand const& c) { seen.push_back (std::get<1> (c).samples); };
    // 1500 commands wait: the first drain takes 1024, the second the remaining 476, and the third
    // finds none.
    EXPECT_EQ (drainCommands (queue, staging, record), 1024u);
    EXPECT_EQ (drainCommands (queue, staging, record), 476u);
    EXPECT_EQ (drainCommands (queue, staging, record), 0u);
    ASSERT_EQ (seen.size(), 1500u);

    // Every command once, each producer's in its push order.
    std::vector<std::size_t> first;
    std::vector<std::size_t> second;
    // Values below 1000 came from the other thread. Order is checked for each producer separately,
    // so the test doesn't depend on how the two are interleaved.
    for (auto value : seen)
        (value < 1000 ? first : second).push_back (value);
    ASSERT_EQ (first.size(), 1000u);
    ASSERT_EQ (second.size(), 500u);
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ (first[i], i);
    for (std::size_t i = 0; i < second.size(); ++i)
        EXPECT_EQ (second[i], 1000 + i);
}

// The queue itself keeps only each thread's order; a value set from one thread and then set
// again from another must end with the second, whichever thread pushed first.
TEST (CommandQueue, CommandsOfSeveralThreadsArePerformedInPushOrder)
{
    for (bool otherFirst : {false, true})
    {
        SCOPED_TRACE (otherFirst);
        RecordingBlock block;
        std::vector<double> pushed;
        // Starts a new thread for each push and joins it before recording the value. Pushes
        // therefore never overlap, and the recorded list is the true push order.
        auto pushFromOther = [&] (double value)
        {
            std::thread ([&] { block.push (SetOutputGain<double>{value}); }).join();
            pushed.push_back (value);
        };
        auto pushHere = [&] (double value)
        {
            block.push (SetOutputGain<double>{value});
            pushed.push_back (value);
        };
        // Both threads registered as producers, then interleaved pushes.
        for (double value : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        {
            // With otherFirst set, 1, 3 and 6 come from other threads and 2, 4 and 5 from this
            // one; otherwise the roles are swapped. Both runs include neighbouring pushes from the
            // same side.
            if ((value == 1.0 || value == 3.0 || value == 6.0) == otherFirst)
                pushFromOther (value);
            else
                pushHere (value);
        }
        block.update();
        std::vector<double> performed;
        for (auto const& command : block.performed)
            performed.push_back (std::get<SetOutputGain<double>> (command).value);
        // All six values must arrive, although they set the same parameter: a newer command
        // doesn't remove older ones performed before it in the same drain.
        EXPECT_EQ (performed, pushed);
    }
}

// Commands that wait behind a full drain while a newer one of the same record is performed are
// superseded by it: what is performed keeps the push order and ends with the newest value.
TEST (CommandQueue, ACommandLeftBehindANewerOneOfItsRecordIsDropped)
{
    CommandQueue<DelayCommand> queue (4 * CommandQueueCapacity);
    CommandStaging<DelayCommand> staging{};
    std::thread (
        [&]
        {
            for (std::size_t i = 0; i < 1000; ++i)
                ASSERT_TRUE (enqueueCommand (queue, DelayCommand{SetDelaySamples{i}}));
        })
        .join();
    for (std::size_t i = 1000; i < 1500; ++i)
        ASSERT_TRUE (enqueueCommand (queue, DelayCommand{SetDelaySamples{i}}));
    // Clearing is an action, never superseded.
    ASSERT_TRUE (enqueueCommand (queue, DelayCommand{ClearBuffers{}}));

    std::vector<std::size_t> delays;
    std::size_t clears = 0;
    auto record = [&] (DelayCommand const& c)
    {
        // Only two kinds of record were queued, so anything that isn't a delay is the clear
        // command.
        if (auto const* d = std::get_if<SetDelaySamples> (&c))
            delays.push_back (d->samples);
        else
            ++clears;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_LE (drainCommands (queue, staging, record), CommandQueueCapacity);
    EXPECT_EQ (clears, 1u);
    ASSERT_FALSE (delays.empty());
    EXPECT_EQ (delays.back(), 1499u);
    // Sorted and without equal neighbours means strictly increasing. The number of delays is left
    // open, because superseded ones may be missing; only the newest, 1499, has to come last.
    EXPECT_TRUE (std::is_sorted (delays.begin(), delays.end()));
    EXPECT_EQ (std::adjacent_find (delays.begin(), delays.end()), delays.end());
}

TEST (CommandQueue, CommandPushedIntoAFullQueueIsDroppedAndNeverPerformed)
{
    RecordingBlock block;
    // Far more than the queue holds; everything past its room is dropped.
    for (std::size_t i = 0; i < 4 * CommandQueueCapacity; ++i)
        block.push (SetAttackSamples{1});
    // A marker value pushed once the queue is full. If it were ever performed, the check for 1
    // below would fail.
    block.push (SetAttackSamples{777});

    for (int i = 0; i < 8; ++i)
        block.update();
    // A range instead of an exact count: the queue must hold at least the capacity asked for, but
    // may hold somewhat more.
    EXPECT_GE (block.performed.size(), CommandQueueCapacity);
    EXPECT_LT (block.performed.size(), 4 * CommandQueueCapacity);
    for (auto const& command : block.performed)
        EXPECT_EQ (std::get<SetAttackSamples> (command).samples, 1u);

    // Room again once drained.
    block.performed.clear();
    block.push (SetAttackSamples{5});
    block.update();
    ASSERT_EQ (block.performed.size(), 1u);
    EXPECT_EQ (std::get<SetAttackSamples> (block.performed[0]).samples, 5u);
}

// Uses a real block to show that push leaves the current setting alone: the delay stays 0 until
// the next update makes it 5.
TEST (CommandQueue, PushAfterUpdateTakesEffectAtTheNextBlock)
{
    Delay<double> delay (1, 0, 16);
    delay.update();
    delay.push (SetDelaySamples{5});
    EXPECT_EQ (delay.getDelay (0), 0u);
    delay.update();
    EXPECT_EQ (delay.getDelay (0), 5u);
}

TEST (CommandQueue, UpdatePushAndProcessDoNotAllocateOnceTheProducerIsRegistered)
{
    Delay<double> delay (2, 3, 64);
    MultiChannelBuffer<double> buffer (2, 32);
    delay.push (SetDelaySamples{2}); // registers this thread as a producer
    delay.update();

    // Counting starts after the first push and update, so the one-time cost of registering the
    // producer isn't included.
    qm::test::AllocationScope scope;
    for (int block = 0; block < 200; ++block)
    {
        // The channel delay runs through 0 to 39 over and over, so the delay keeps changing while
        // allocations are counted.
        delay.push (SetChannelDelaySamples{1, static_cast<std::size_t> (block % 40)});
        delay.push (ClearBuffers{});
        delay.update();
        delay.perform (SetDelaySamples{4});
        delay.process ({32, &buffer, &buffer, nullptr});
    }
    EXPECT_EQ (scope.count(), 0u);
}

TEST (CommandQueue, CommandsFromTwoThreadsArriveCompleteAndInPerThreadOrder)
{
    RecordingBlock block;
    constexpr std::size_t perThread = 5000;
    // Counts the producers still at work and tells the draining thread when it may stop.
    std::atomic<int> producing{2};
    auto produce = [&] (bool attack)
    {
        for (std::size_t i = 1; i <= perThread;)
        {
            auto const command =
                attack ? LimiterCommand{SetAttackSamples{i}} : LimiterCommand{SetReleaseSamples{i}};
            // Retry what a full queue refused, so every value arrives exactly once.
            if (block.tryPush (command))
                ++i;
            else
                std::this_thread::yield();
        }
        producing.fetch_sub (1);
    };
    std::thread attackThread (produce, true);
    std::thread releaseThread (produce, false);

    // Only this thread calls update and so writes to the performed list. The main thread reads the
    // list after the joins, which is why it needs no lock.
    std::thread audioThread (
        [&]
        {
            while (producing.load() > 0)
                block.update();
            block.update();
        });
    attackThread.join();
    releaseThread.join();
    audioThread.join();

    std::size_t lastAttack = 0;
    std::size_t lastRelease = 0;
    // Each value must be exactly one more than the last of its kind, so a lost, repeated or
    // reordered command fails at once. How the two kinds are interleaved doesn't matter.
    for (auto const& command : block.performed)
    {
        if (auto const* a = std::get_if<SetAttackSamples> (&command))
        {
            EXPECT_EQ (a->samples, ++lastAttack);
        }
        else if (auto const* r = std::get_if<SetReleaseSamples> (&command))
        {
            EXPECT_EQ (r->samples, ++lastRelease);
        }
    }
    EXPECT_EQ (lastAttack, perThread);
    EXPECT_EQ (lastRelease, perThread);
}
} // namespace
