/*
 * Exercises the VST3 side of the framework with GainPlug as the plug-in. The fixture creates one
 * object and holds it through its component, processor and controller interfaces; a test that
 * needs audio then calls setup() and sends buffers, parameter queues or streams through them.
 * Results are compared with what gain, channel swap or delayed bypass predict, and with the
 * counters and records inside the plug-in. The later tests change latency and parameters while a
 * second thread processes.
 */
#include "GainPlug.h"
#include "TestHost.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Drives one GainPlug through its VST3 interfaces only, the way a host does.
class HostedPlug : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kept as a plain pointer for looking inside. It owns nothing and stays valid only while
        // one of the interface pointers holds the object.
        plug = new lftest::GainPlug();
        component = Steinberg::queryInterfaceOf<IComponent> (static_cast<IAudioProcessor*> (plug));
        processor = Steinberg::queryInterfaceOf<IAudioProcessor> (component.get());
        controller = Steinberg::queryInterfaceOf<IEditController> (component.get());
        ASSERT_TRUE (component && processor && controller);
        plug->release(); // the interface pointers now own the object
        // Initializing already writes parameter records, so tests that count later ones call
        // clearRecords first.
        ASSERT_EQ (component->initialize (nullptr), kResultOk);
        ASSERT_EQ (controller->setComponentHandler (&handler), kResultOk);
    }

    void TearDown() override
    {
        // The check covers a SetUp that stopped before the component was obtained.
        if (component)
        {
            component->terminate();
        }
    }

    // Follows the order VST3 asks for: set-up while inactive, then activation, then processing.
    // SetUp leaves this to the tests, since they need different block sizes and some set a latency
    // beforehand.
    void setup (int maxBlock, int sampleSize = kSample64, double rate = 44100.0)
    {
        ProcessSetup s{kRealtime, sampleSize, maxBlock, rate};
        ASSERT_EQ (processor->setupProcessing (s), kResultOk);
        ASSERT_EQ (component->setActive (true), kResultOk);
        ASSERT_EQ (processor->setProcessing (true), kResultOk);
    }

    // The fixed seed gives the same samples on every run, so a failure can be repeated.
    static void fillNoise (std::vector<std::vector<double>>& channels, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> dist (-1.0, 1.0);
        for (auto& ch : channels)
        {
            for (auto& x : ch)
            {
                x = dist (rng);
            }
        }
    }

    // Members are destroyed in reverse order, so this must stay declared above the interface
    // pointers.
    lftest::HandlerSpy handler; // outlives the plug-in, which holds a reference
    lftest::GainPlug* plug = nullptr;
    IPtr<IComponent> component;
    IPtr<IAudioProcessor> processor;
    IPtr<IEditController> controller;
};
} // namespace

TEST_F (HostedPlug, OneObjectServesEveryInterfaceWithOneIdentity)
{
    void* unknownFromProcessor = nullptr;
    void* unknownFromController = nullptr;
    ASSERT_EQ (processor->queryInterface (FUnknown::iid, &unknownFromProcessor), kResultOk);
    ASSERT_EQ (controller->queryInterface (FUnknown::iid, &unknownFromController), kResultOk);
    // Hosts compare FUnknown pointers to learn whether two interfaces belong to one object, so
    // both routes must yield the same address. Each query added a reference, hence the releases.
    EXPECT_EQ (unknownFromProcessor, unknownFromController);
    static_cast<FUnknown*> (unknownFromProcessor)->release();
    static_cast<FUnknown*> (unknownFromController)->release();

    void* base = nullptr;
    EXPECT_EQ (controller->queryInterface (IPluginBase::iid, &base), kResultOk);
    static_cast<FUnknown*> (base)->release();
    // Starts as a non-null value to show that a failed query clears the pointer.
    void* none = reinterpret_cast<void*> (1);
    EXPECT_EQ (component->queryInterface (IPluginFactory::iid, &none), kNoInterface);
    EXPECT_EQ (none, nullptr);
}

TEST_F (HostedPlug, SurvivesReleaseOfComponentWhileProcessorIsHeld)
{
    component->terminate();
    // From here the processor pointer alone keeps the object alive, and the calls below must still
    // work.
    component = {}; // Ardour's scanner releases IComponent first
    EXPECT_EQ (processor->getLatencySamples(), 0u);
    EXPECT_EQ (processor->canProcessSampleSize (kSample32), kResultTrue);
    component = Steinberg::queryInterfaceOf<IComponent> (processor.get());
    ASSERT_TRUE (component);
    // Initialized again so that the terminate in TearDown has its counterpart.
    component->initialize (nullptr);
}

TEST_F (HostedPlug, ListsPluginParametersThenHostBypass)
{
    ASSERT_EQ (controller->getParameterCount(), 3);
    ParameterInfo info{};
    ASSERT_EQ (controller->getParameterInfo (0, info), kResultOk);
    EXPECT_EQ (info.id, 0u);
    EXPECT_EQ (utf16ToUtf8 (info.title), "gain");
    EXPECT_EQ (utf16ToUtf8 (info.units), "dB");
    EXPECT_EQ (info.stepCount, 0);
    EXPECT_EQ (info.flags, ParameterInfo::kCanAutomate);
    // 0 dB lies 60 dB above the minimum of a 72 dB range.
    EXPECT_DOUBLE_EQ (info.defaultNormalizedValue, 60.0 / 72.0);

    ASSERT_EQ (controller->getParameterInfo (2, info), kResultOk);
    // The index is 2 but the id is 65536: the bypass has an id of its own, apart from the
    // plug-in's parameters, whose ids equal their indices.
    EXPECT_EQ (info.id, 65536u);
    EXPECT_EQ (utf16ToUtf8 (info.title), "Bypass");
    EXPECT_EQ (info.stepCount, 1);
    EXPECT_EQ (info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass);
    EXPECT_EQ (controller->getParameterInfo (3, info), kInvalidArgument);
    EXPECT_EQ (controller->getParameterInfo (-1, info), kInvalidArgument);
}

TEST_F (HostedPlug, ConvertsValuesAndDisplayTexts)
{
    struct Case
    {
        ParamID id;
        double normalized;
        const char* text;
    };
    // Each row is converted to text and the text back again. The values are picked to be exact at
    // one decimal, like 12.3 for 0.123; a finer value would lose digits in the text and miss the
    // tolerance.
    const Case cases[] = {
        {0, 0.0, "-60.0"},  {0, 1.0, "12.0"},    {0, 60.0 / 72.0, "0.0"}, {1, 0.5, "50.0"},
        {1, 0.123, "12.3"}, {65536, 0.0, "off"}, {65536, 1.0, "on"},
    };
    for (const auto& c : cases)
    {
        String128 text{};
        ASSERT_EQ (controller->getParamStringByValue (c.id, c.normalized, text), kResultOk);
        EXPECT_EQ (utf16ToUtf8 (text), c.text) << "id " << c.id;
        ParamValue back = -1.0;
        ASSERT_EQ (controller->getParamValueByString (c.id, text, back), kResultOk);
        EXPECT_NEAR (back, c.normalized, 1e-9) << c.text;
    }
    String128 junk{};
    toString128 ("loud", junk);
    ParamValue value = 0.0;
    // Unreadable text for a known parameter gives kResultFalse, while an unknown id is an invalid
    // argument.
    EXPECT_EQ (controller->getParamValueByString (0, junk, value), kResultFalse);
    EXPECT_EQ (controller->getParamStringByValue (7, 0.5, junk), kInvalidArgument);

    // -60 + 0.5 x 72 = -24, and the line below goes back the same way.
    EXPECT_DOUBLE_EQ (controller->normalizedParamToPlain (0, 0.5), -24.0);
    EXPECT_DOUBLE_EQ (controller->plainParamToNormalized (0, -24.0), 0.5);
    EXPECT_DOUBLE_EQ (controller->plainParamToNormalized (0, 99.0), 1.0);
    // The bypass is a switch, so 0.7 snaps to fully on.
    EXPECT_DOUBLE_EQ (controller->normalizedParamToPlain (65536, 0.7), 1.0);
}

TEST_F (HostedPlug, AcceptsOnlyStereoBusArrangements)
{
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement stereoOut = SpeakerArr::kStereo;
    EXPECT_EQ (processor->setBusArrangements (&stereo, 1, &stereoOut, 1), kResultTrue);
    EXPECT_EQ (processor->setBusArrangements (&mono, 1, &stereoOut, 1), kResultFalse);
    EXPECT_EQ (processor->setBusArrangements (&stereo, 1, &mono, 1), kResultFalse);
    // With a count of zero the null input pointer must not be read, and no inputs at all do not
    // match the 2-2 configuration.
    EXPECT_EQ (processor->setBusArrangements (nullptr, 0, &stereoOut, 1), kResultFalse);

    EXPECT_EQ (component->getBusCount (kAudio, kInput), 1);
    EXPECT_EQ (component->getBusCount (kAudio, kOutput), 1);
    EXPECT_EQ (component->getBusCount (kEvent, kInput), 0);
    BusInfo bus{};
    ASSERT_EQ (component->getBusInfo (kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ (bus.channelCount, 2);
    EXPECT_EQ (bus.busType, kMain);
    EXPECT_EQ (bus.flags, BusInfo::kDefaultActive);
    EXPECT_EQ (component->getBusInfo (kAudio, kOutput, 1, bus), kInvalidArgument);
}

TEST_F (HostedPlug, ReportsDefaultsUntilSetUpThenResets)
{
    EXPECT_EQ (plug->GetSampleRate(), 48000.0);
    EXPECT_EQ (plug->GetBlockSize(), 0);
    // A maximum block of zero frames is refused, and the refusal must not trigger a reset.
    ProcessSetup bad{kRealtime, kSample64, 0, 44100.0};
    EXPECT_EQ (processor->setupProcessing (bad), kInvalidArgument);
    EXPECT_EQ (plug->resets.load(), 0);

    setup (512, kSample32, 96000.0);
    EXPECT_EQ (plug->GetSampleRate(), 96000.0);
    EXPECT_EQ (plug->GetBlockSize(), 512);
    EXPECT_EQ (plug->resets.load(), 1);
    processor->setProcessing (false);
    // The first reset came from setup(), the second comes from stopping.
    EXPECT_EQ (plug->resets.load(), 2);
}

TEST_F (HostedPlug, InitializeAnnouncesEveryParameterWithResetSource)
{
    // SetUp initialised the object: each parameter once to OnParamChange, once to the UI side.
    ASSERT_EQ (plug->recordsSize(), 4);
    for (int i = 0; i < 4; ++i)
    {
        // Parameter by parameter, processor side first: the indices run 0, 0, 1, 1 and ui
        // alternates.
        EXPECT_EQ (plug->records[static_cast<std::size_t> (i)].index, i / 2);
        EXPECT_EQ (plug->records[static_cast<std::size_t> (i)].source, iplug::kReset);
        EXPECT_EQ (plug->records[static_cast<std::size_t> (i)].ui, i % 2 == 1);
    }
}

TEST_F (HostedPlug, SixtyFourAndThirtyTwoBitHostsHearTheSame)
{
    constexpr int n = 700;
    setup (n, kSample64);
    controller->setParamNormalized (0, controller->plainParamToNormalized (0, -6.0));

    lftest::StereoBuffers<double> wide (n);
    fillNoise (wide.in, 7);
    auto wideData = wide.data (n);
    ASSERT_EQ (processor->process (wideData), kResultOk);

    lftest::StereoBuffers<float> narrow (n);
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < n; ++i)
        {
            // The same noise rounded to float. Below 1.0 this rounding is off by at most about
            // 3e-8, well inside the 1e-6 allowed further down.
            narrow.in[c][i] = static_cast<float> (wide.in[c][i]);
        }
    }
    auto narrowData = narrow.data (n);
    ASSERT_EQ (processor->process (narrowData), kResultOk);

    const double g = plug->gainLinear.load();
    EXPECT_NEAR (g, std::pow (10.0, -6.0 / 20.0), 1e-12);
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < n; ++i)
        {
            ASSERT_DOUBLE_EQ (wide.out[c][i], wide.in[1 - c][i] * g);
            ASSERT_NEAR (narrow.out[c][i], wide.out[c][i], 1e-6);
        }
    }
}

TEST_F (HostedPlug, SplitsBlocksLongerThanTheSetUpMaximumAndHandlesInPlace)
{
    setup (64);
    constexpr int n = 1000;
    lftest::StereoBuffers<double> buffers (n);
    fillNoise (buffers.in, 11);
    // Copied first, because in-place processing overwrites the input buffers with the output.
    const auto original = buffers.in;
    buffers.makeInPlace();
    auto data = buffers.data (n);
    ASSERT_EQ (processor->process (data), kResultOk);
    EXPECT_EQ (plug->maxFrames, 64);
    EXPECT_EQ (plug->blockCalls.load(), 16); // 15 x 64 + 40
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < n; ++i)
        {
            // At the default gain of 1.0 the samples must match exactly. Without a copy, writing
            // channel 0 would destroy what channel 1 still has to read, and both would end up with
            // the old channel 1.
            ASSERT_EQ (buffers.in[c][i], original[1 - c][i]) << c << " " << i;
        }
    }
}

TEST_F (HostedPlug, AppliesTheLastPointOfEachQueueBeforeTheBlockOnTheAudioThread)
{
    setup (128);
    lftest::ParamChanges changes;
    // Two points for one parameter in a single block: 0 dB at frame 3, then -20 dB at frame 90.
    // Only the second may count, and it does so from frame 0.
    changes.add (0, 3, controller->plainParamToNormalized (0, 0.0));
    changes.add (0, 90, controller->plainParamToNormalized (0, -20.0));
    plug->clearRecords();
    lftest::StereoBuffers<double> buffers (128);
    // Only input 1 is filled because GainPlug feeds output 0 from it; ones make the output equal
    // to the gain.
    buffers.in[1].assign (128, 1.0);
    auto data = buffers.data (128, &changes);
    std::thread audio ([&] { processor->process (data); });
    // Taken before the join, after which the thread object no longer has an id.
    const auto audioId = audio.get_id();
    audio.join();

    EXPECT_NEAR (buffers.out[0][0], 0.1, 1e-12); // the last point holds for the whole block
    // A single record, so the earlier point was not reported either.
    ASSERT_EQ (plug->recordsSize(), 1);
    EXPECT_EQ (plug->records[0].index, 0);
    EXPECT_EQ (plug->records[0].source, iplug::kHost);
    EXPECT_EQ (plug->records[0].offset, 90);
    EXPECT_FALSE (plug->records[0].ui);
    EXPECT_EQ (plug->records[0].thread, audioId);

    // The editor side hears of it later, on the main thread.
    plug->FlushParamChangesToUI();
    ASSERT_EQ (plug->recordsSize(), 2);
    EXPECT_TRUE (plug->records[1].ui);
    EXPECT_EQ (plug->records[1].source, iplug::kHost);
    EXPECT_EQ (plug->records[1].thread, std::this_thread::get_id());
    // A second flush without a new change must report nothing.
    plug->FlushParamChangesToUI();
    EXPECT_EQ (plug->recordsSize(), 2);
}

TEST_F (HostedPlug, ControllerEditsReachProcessorThenEditorSide)
{
    plug->clearRecords();
    ASSERT_EQ (controller->setParamNormalized (1, 0.25), kResultOk);
    EXPECT_DOUBLE_EQ (plug->GetParam (1)->Value(), 25.0);
    EXPECT_DOUBLE_EQ (controller->getParamNormalized (1), 0.25);
    // Both callbacks have run by the time the call returns, without a flush: first the processor
    // side, then the editor side.
    ASSERT_EQ (plug->recordsSize(), 2);
    EXPECT_FALSE (plug->records[0].ui);
    EXPECT_TRUE (plug->records[1].ui);
    EXPECT_EQ (plug->records[1].source, iplug::kHost);
    EXPECT_EQ (controller->setParamNormalized (5, 0.25), kInvalidArgument);
}

TEST_F (HostedPlug, EditorEditsAreReportedToTheHost)
{
    plug->BeginInformHostOfParamChangeFromUI (1);
    // One call has to do two things, change the plug-in's own parameter and report the edit to the
    // host's handler, in normalized form to the host and as 75 % in the parameter.
    plug->SendParameterValueFromUI (1, 0.75);
    plug->EndInformHostOfParamChangeFromUI (1);
    ASSERT_EQ (handler.edits.size(), 1u);
    EXPECT_EQ (handler.edits[0].first, 1u);
    EXPECT_DOUBLE_EQ (handler.edits[0].second, 0.75);
    EXPECT_DOUBLE_EQ (plug->GetParam (1)->Value(), 75.0);
}

// Repeats the fixture for several latencies. A bare GetParam() here is the test framework's
// parameter, not the plug-in's.
class HostBypass : public HostedPlug, public ::testing::WithParamInterface<int>
{
};

TEST_P (HostBypass, PassesInputDelayedByExactlyTheLatencyWithoutCallingTheProcessor)
{
    const int latency = GetParam();
    plug->SetLatency (latency);
    setup (256);
    constexpr int n = 600;
    lftest::StereoBuffers<double> buffers (n);
    fillNoise (buffers.in, 3);
    lftest::ParamChanges changes;
    // The bypass arrives in the queue of the very block it applies to, so no part of that block
    // may reach ProcessBlock.
    changes.add (iplug::kBypassParamId, 0, 1.0);
    auto data = buffers.data (n, &changes);
    ASSERT_EQ (processor->process (data), kResultOk);
    EXPECT_EQ (plug->blockCalls.load(), 0);
    EXPECT_DOUBLE_EQ (controller->getParamNormalized (iplug::kBypassParamId), 1.0);
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < n; ++i)
        {
            // Bypass keeps the channels in place, unlike the gain's swap, and is silent until the
            // delay has filled. With a latency of 1000 all 600 frames are expected to be zero.
            const double expected = i < latency ? 0.0 : buffers.in[c][i - latency];
            ASSERT_EQ (buffers.out[c][i], expected) << "channel " << c << " frame " << i;
        }
    }
    // Switching back runs the plug-in again.
    ASSERT_EQ (controller->setParamNormalized (iplug::kBypassParamId, 0.0), kResultOk);
    auto plain = buffers.data (n);
    ASSERT_EQ (processor->process (plain), kResultOk);
    EXPECT_GT (plug->blockCalls.load(), 0);
}

// No delay, the shortest one, one frame below the block maximum, exactly the maximum, and one
// longer than the whole 600-frame call.
INSTANTIATE_TEST_SUITE_P (Latencies, HostBypass, ::testing::Values (0, 1, 255, 256, 1000));

TEST_F (HostedPlug, BypassContinuesTheSignalSeamlesslyFromProcessing)
{
    plug->SetLatency (10);
    setup (64);
    lftest::StereoBuffers<double> first (64);
    fillNoise (first.in, 5);
    auto a = first.data (64);
    processor->process (a);
    lftest::StereoBuffers<double> second (64);
    fillNoise (second.in, 6);
    // Set between the blocks. The delay must have been fed while the plug-in was still processing,
    // or the start of the bypassed block would be a gap.
    controller->setParamNormalized (iplug::kBypassParamId, 1.0);
    auto b = second.data (64);
    processor->process (b);
    for (int i = 0; i < 10; ++i)
    {
        // With 10 frames of delay the block opens with the last ten inputs of the first one,
        // frames 54 to 63; its own first frame follows at index 10.
        EXPECT_EQ (second.out[0][i], first.in[0][54 + i]);
    }
    EXPECT_EQ (second.out[0][10], second.in[0][0]);
}

TEST_F (HostedPlug, RestartsTheHostOnlyWhenTheLatencyChanges)
{
    plug->SetLatency (0);
    EXPECT_TRUE (handler.restarts.empty());
    plug->SetLatency (128);
    plug->SetLatency (128);
    plug->SetLatency (64);
    // Setting 0 matches the initial latency and the second 128 repeats the first, so only 128 and
    // 64 reach the host.
    ASSERT_EQ (handler.restarts.size(), 2u);
    EXPECT_EQ (handler.restarts[0], kLatencyChanged);
    EXPECT_EQ (processor->getLatencySamples(), 64u);
}

TEST_F (HostedPlug, StateEndsWithTheBypassWordAndRestoresFromAnyStreamPosition)
{
    controller->setParamNormalized (1, 0.5);
    controller->setParamNormalized (iplug::kBypassParamId, 1.0);
    lftest::MemoryStream saved;
    saved.chunkLimit = 5; // partial writes
    ASSERT_EQ (component->getState (&saved), kResultOk);
    // The 4-byte magic, two parameters of 8 bytes and the 4-byte bypass word: 24 bytes.
    ASSERT_EQ (saved.bytes.size(), 4u + 2 * 8 + 4);
    int32_t word = 0;
    std::memcpy (&word, saved.bytes.data() + saved.bytes.size() - 4, 4);
    EXPECT_EQ (word, 1);

    // Both values are moved away from the saved ones, so the checks below can only pass through
    // the restore.
    controller->setParamNormalized (1, 0.0);
    controller->setParamNormalized (iplug::kBypassParamId, 0.0);
    lftest::MemoryStream restore;
    // A host's own header before our data.
    restore.bytes.assign (saved.bytes.size() + 3, 0xAA);
    std::copy (saved.bytes.begin(), saved.bytes.end(), restore.bytes.begin() + 3);
    restore.position = 3;
    restore.chunkLimit = 7; // partial reads
    // Emptied so that exactly one notification, the one from setState, is expected.
    handler.restarts.clear();
    ASSERT_EQ (component->setState (&restore), kResultOk);
    EXPECT_DOUBLE_EQ (plug->GetParam (1)->Value(), 50.0);
    EXPECT_DOUBLE_EQ (controller->getParamNormalized (iplug::kBypassParamId), 1.0);
    EXPECT_EQ (handler.restarts, std::vector<int32>{kParamValuesChanged});

    // The controller's own state is empty and a component state handed to it changes nothing.
    lftest::MemoryStream controllerState;
    EXPECT_EQ (controller->getState (&controllerState), kResultOk);
    EXPECT_TRUE (controllerState.bytes.empty());
}

TEST_F (HostedPlug, FailedRestoreReportsFalseAndKeepsTheBypass)
{
    // On is not the default, so a failed restore that reset the bypass would show.
    controller->setParamNormalized (iplug::kBypassParamId, 1.0);
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    lftest::MemoryStream good;
    component->getState (&good);
    auto truncated = good.bytes;
    // Half of the last word is gone while the parameters before it are complete; the restore must
    // still report failure.
    truncated.resize (truncated.size() - 2); // payload intact, bypass word cut
    const Case cases[] = {
        {"empty", {}}, {"not ours", {1, 2, 3, 4, 5, 6, 7, 8}}, {"cut word", truncated}};
    for (const auto& c : cases)
    {
        lftest::MemoryStream stream;
        stream.bytes = c.bytes;
        EXPECT_EQ (component->setState (&stream), kResultFalse) << c.what;
        EXPECT_TRUE (plug->GetHostBypassed()) << c.what;
    }
    EXPECT_EQ (component->setState (nullptr), kInvalidArgument);
}

TEST_F (HostedPlug, ProcessAllocatesNothingAfterSetUp)
{
    // A non-zero latency makes the delay part of what is measured.
    plug->SetLatency (100);
    setup (256, kSample32);
    lftest::StereoBuffers<float> narrow (1000);
    lftest::StereoBuffers<double> wide (1000);
    wide.makeInPlace();
    lftest::ParamChanges changes;
    changes.add (0, 0, 0.3);
    changes.add (1, 5, 0.9);
    lftest::ParamChanges bypassOn;
    bypassOn.add (iplug::kBypassParamId, 0, 1.0);
    // Everything the calls need is built before the scope opens. The four blocks cover 32-bit
    // conversion, in-place 64-bit data, bypass and an empty block, and 1000 frames also force
    // splitting at the maximum of 256.
    auto d1 = narrow.data (1000, &changes);
    auto d2 = wide.data (1000, &changes);
    auto d3 = narrow.data (1000, &bypassOn);
    auto d4 = wide.data (0);
    plug->clearRecords();

    qm::test::AllocationScope scope;
    processor->process (d1);
    processor->process (d2);
    processor->process (d3);
    processor->process (d4);
    EXPECT_EQ (scope.count(), 0u);
}

TEST_F (HostedPlug, NoExceptionCrossesIntoTheHost)
{
    setup (64);
    lftest::StereoBuffers<double> buffers (64);
    auto data = buffers.data (64);
    plug->throwMode = lftest::GainPlug::Throw::Process;
    // An out-of-memory exception has a result code of its own below; other exceptions become
    // kInternalError.
    EXPECT_EQ (processor->process (data), kInternalError);
    plug->throwMode = lftest::GainPlug::Throw::OutOfMemory;
    EXPECT_EQ (processor->process (data), kOutOfMemory);
    plug->throwMode = lftest::GainPlug::Throw::Serialize;
    lftest::MemoryStream stream;
    EXPECT_EQ (component->getState (&stream), kInternalError);
    plug->throwMode = lftest::GainPlug::Throw::None;
    // The same block must succeed afterwards, so a caught exception leaves the plug-in usable.
    EXPECT_EQ (processor->process (data), kResultOk);
}

TEST_F (HostedPlug, ReportsTheConnectedChannelsOfEachBlock)
{
    setup (32);
    lftest::StereoBuffers<double> buffers (32);
    // The host connects one of two input channels. GainPlug still reads both, so the framework has
    // to supply something readable for the other.
    buffers.inBus.numChannels = 1;
    auto data = buffers.data (32);
    ASSERT_EQ (processor->process (data), kResultOk);
    EXPECT_EQ (plug->connectedIn, 1);
    EXPECT_EQ (plug->connectedOut, 2);
    buffers.inBus.numChannels = 2;
    processor->process (data);
    EXPECT_EQ (plug->connectedIn, 2);
}

TEST_F (HostedPlug, LatencyChangedWhileProcessingTakesEffectAtTheNextBlock)
{
    plug->SetLatency (8);
    setup (128);
    lftest::StereoBuffers<double> warm (128);
    auto w = warm.data (128);
    processor->process (w); // the audio thread holds the 8-sample delay now
    plug->SetLatency (40);
    plug->SetLatency (24); // replaces a delay the audio thread never took
    controller->setParamNormalized (iplug::kBypassParamId, 1.0);
    lftest::StereoBuffers<double> buffers (128);
    fillNoise (buffers.in, 9);
    auto data = buffers.data (128);
    {
        // Taking over the new delay happens inside process() and must not allocate. The braces end
        // the count before SetLatency is called again.
        qm::test::AllocationScope scope;
        ASSERT_EQ (processor->process (data), kResultOk);
        EXPECT_EQ (scope.count(), 0u);
    }
    for (int i = 0; i < 128; ++i)
    {
        // The delay that was taken over starts silent: 24 zeros, then the input from its first
        // frame.
        ASSERT_EQ (buffers.out[1][i], i < 24 ? 0.0 : buffers.in[1][i - 24]) << i;
    }
    plug->SetLatency (4); // frees the delay the audio thread gave back
    processor->process (data);
    // The input is unchanged, so with 4 frames of delay its first sample appears at index 4.
    EXPECT_EQ (buffers.out[1][4], buffers.in[1][0]);
}

TEST_F (HostedPlug, TheLastLatencySetWhileProcessingAlwaysReachesTheBypass)
{
    // Rounds of latency changes racing the audio thread; after each, with no further change,
    // the host's bypass delays by the latency last set.
    setup (64);
    // Nothing switches the bypass off again, so from the second round on the racing blocks run
    // through the bypass as well.
    lftest::ParamChanges bypassOn;
    bypassOn.add (iplug::kBypassParamId, 0, 1.0);
    for (int round = 0; round < 40; ++round)
    {
        std::atomic<bool> done{false};
        std::thread audio (
            [&]
            {
                lftest::StereoBuffers<double> buffers (64);
                for (int block = 0; block < 200; ++block)
                {
                    auto data = buffers.data (64);
                    processor->process (data);
                }
                done = true;
            });
        // Starting at the round number varies the sequence. The latencies stay between 1 and 40,
        // so the delayed first frame always falls inside a 64-frame block.
        for (int i = round; ! done; ++i)
            plug->SetLatency (1 + i % 40);
        audio.join();
        auto const latency = plug->GetLatency();
        lftest::StereoBuffers<double> buffers (64);
        fillNoise (buffers.in, unsigned (round));
        auto data = buffers.data (64, &bypassOn);
        // The first call lets the processor take up the bypass and the last delay, and the second
        // is the one compared. Both get the same input, so frame 0 is expected at the index of the
        // latency.
        processor->process (data);
        processor->process (data);
        ASSERT_EQ (buffers.out[0][std::size_t (latency)], buffers.in[0][0])
            << "round " << round << ", latency " << latency;
    }
}

TEST_F (HostedPlug, LatencyAndAutomationCrossThreadsWithoutLocks)
{
    setup (64);
    std::atomic<bool> done{false};
    std::thread audio (
        [&]
        {
            lftest::StereoBuffers<double> buffers (64);
            lftest::ParamChanges changes;
            for (int block = 0; block < 3000; ++block)
            {
                changes.clear();
                changes.add (0, 0, (block % 100) / 100.0);
                // Alternating the bypass makes the audio thread go back and forth between the
                // plug-in and the delay, while the gain sweeps from 0 to 0.99.
                changes.add (iplug::kBypassParamId, 0, block % 2 == 0 ? 1.0 : 0.0);
                auto data = buffers.data (64, &changes);
                processor->process (data);
            }
            done = true;
        });
    // Keeps changing the latency and flushing to the editor side until the audio thread has
    // finished its last block.
    for (int i = 0; ! done; ++i)
    {
        plug->SetLatency (i % 50);
        plug->FlushParamChangesToUI();
    }
    audio.join();

    // With the audio thread gone, one known latency is set. Frame 0 at index 37 shows that the
    // race left the delay and the bypass in working order.
    plug->SetLatency (37);
    controller->setParamNormalized (iplug::kBypassParamId, 1.0);
    lftest::StereoBuffers<double> buffers (64);
    fillNoise (buffers.in, 13);
    auto data = buffers.data (64);
    processor->process (data);
    processor->process (data);
    EXPECT_EQ (buffers.out[0][37], buffers.in[0][0]);
}
