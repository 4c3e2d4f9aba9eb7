/*
 * Plays the host's part so that tests can drive the plug-in directly. ParamChanges gathers
 * automation points into one ParamQueue per parameter id and travels with a block into
 * TestHost::process(). TestHost owns one plug-in instance and takes it through its life in order:
 * create, initialise, arrange buses, start(), blocks, stop(), terminate and release. start() fixes
 * the sample format that later blocks announce, and run() cuts a long signal into process() calls.
 */
#pragma once

#include "platform/vst3/FUnknownImpl.h"
#include "src/Lumenfold.h"
#include "tests/state/TempHome.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace qm::test
{
/** One parameter's points within a block. */
class ParamQueue final : public Steinberg::FUnknownImpl<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ParamQueue (Steinberg::Vst::ParamID id)
        : paramId (id)
    {
    }
    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return paramId; }
    Steinberg::int32 PLUGIN_API getPointCount() override
    {
        return static_cast<Steinberg::int32> (points.size());
    }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& value) override
    {
        // An index outside the stored points fails and leaves `offset` and `value` as they were.
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        offset = points[static_cast<std::size_t> (index)].first;
        value = points[static_cast<std::size_t> (index)].second;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset,
                                            Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override
    {
        // The count before appending is the new point's index. Points keep the order of the calls,
        // without sorting by offset, and two points at one offset are both kept; callers add them
        // in time order.
        index = getPointCount();
        points.emplace_back (offset, value);
        return Steinberg::kResultOk;
    }

private:
    Steinberg::Vst::ParamID paramId;
    // Pairs of sample offset within the block and normalised value.
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

/** The parameter changes of one block, as a host hands them over (built before the block). */
class ParamChanges final : public Steinberg::FUnknownImpl<Steinberg::Vst::IParameterChanges>
{
public:
    ~ParamChanges() override
    {
        // Gives up the one reference this object holds on each queue. Pointers handed out earlier
        // carry no reference of their own, so they must not be used after this.
        for (auto* q : queues)
            q->release();
    }
    /** Adds one point (normalised value) for parameter `id`. */
    void add (Steinberg::Vst::ParamID id, double normalized, Steinberg::int32 offset = 0)
    {
        // `index` is filled twice, first with the queue's position and then with the point's;
        // neither is needed here.
        Steinberg::int32 index = 0;
        addParameterData (id, index)->addPoint (offset, normalized, index);
    }
    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        return static_cast<Steinberg::int32> (queues.size());
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 i) override
    {
        // The queue is lent without adding a reference. An index out of range gives null.
        return i >= 0 && i < getParameterCount() ? queues[static_cast<std::size_t> (i)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API
    addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override
    {
        // A known id gets its existing queue back: adding id 3 twice gives one queue with two
        // points, not two queues for the same parameter.
        for (std::size_t i = 0; i < queues.size(); ++i)
            if (queues[i]->getParameterId() == id)
            {
                index = static_cast<Steinberg::int32> (i);
                return queues[i];
            }
        index = getParameterCount();
        queues.push_back (new ParamQueue (id));
        return queues.back();
    }

private:
    // In order of first use, with one reference held per queue.
    std::vector<ParamQueue*> queues;
};

/**
 * Drives one plug-in instance the way a VST3 host does: initialise, stereo buses, set-up,
 * activate, then blocks of 64-bit or 32-bit audio. Uses a temporary HOME so the user's settings
 * file is never read.
 */
class TestHost
{
public:
    /** A new instance; `settingsText`, when given, is the user's Default.json beforehand. */
    explicit TestHost (std::string const& settingsText = {})
    {
        // Written before the instance exists, so the file is in place whenever the plug-in reads
        // its settings.
        if (! settingsText.empty())
        {
            boost::filesystem::create_directories (home.settingsFolder());
            std::ofstream ((home.settingsFolder() / "Default.json").string()) << settingsText;
        }
        plugin = static_cast<qm::Lumenfold*> (iplug::MakePlug (iplug::InstanceInfo{}));
        // EXPECT rather than ASSERT, because GoogleTest's fatal macros return from the function
        // and cannot be used in a constructor.
        EXPECT_EQ (plugin->initialize (nullptr), Steinberg::kResultOk);
        Steinberg::Vst::SpeakerArrangement in = Steinberg::Vst::SpeakerArr::kStereo;
        Steinberg::Vst::SpeakerArrangement out = Steinberg::Vst::SpeakerArr::kStereo;
        EXPECT_EQ (plugin->setBusArrangements (&in, 1, &out, 1), Steinberg::kResultTrue);
    }
    ~TestHost()
    {
        // Processing has to end before terminate(), and the reference is given up last.
        stop();
        plugin->terminate();
        plugin->release();
    }
    // A copy would terminate and release the same instance a second time.
    TestHost (TestHost const&) = delete;
    TestHost& operator= (TestHost const&) = delete;

    /** Sets up processing and activates; a running instance is stopped first. */
    void start (double rate, int maxBlock, bool use32 = false)
    {
        stop();
        Steinberg::Vst::ProcessSetup setup{
            Steinberg::Vst::kRealtime,
            use32 ? Steinberg::Vst::kSample32 : Steinberg::Vst::kSample64, maxBlock, rate};
        // A failed ASSERT leaves this function but not the calling test. `running` then stays
        // false, so stop() does not try to undo a start that was not completed.
        ASSERT_EQ (plugin->setupProcessing (setup), Steinberg::kResultOk);
        ASSERT_EQ (plugin->setActive (true), Steinberg::kResultOk);
        plugin->setProcessing (true);
        running = true;
        // Kept for blockData(), because the format announced with a block has to match the one set
        // up here.
        sampleSize32 = use32;
    }
    /** Stops processing and deactivates. */
    void stop()
    {
        if (! running)
            return;
        // The reverse of the order in start().
        plugin->setProcessing (false);
        plugin->setActive (false);
        running = false;
    }

    /** Processes one 64-bit block of stereo audio in place in `left`/`right` (equal length). */
    Steinberg::tresult process (std::vector<double>& left, std::vector<double>& right,
                                ParamChanges* changes = nullptr, int inChannels = 2,
                                int outChannels = 2)
    {
        // The marker -7.0 is far from the levels the tests expect, so a sample the plug-in leaves
        // unwritten stands out.
        outLeft.assign (left.size(), -7.0);
        outRight.assign (right.size(), -7.0);
        // There are two channel pointers whatever the channel arguments say, so counts above 2
        // would reach past them. The instance must have been started with 64-bit samples.
        double* in[2] = {left.data(), right.data()};
        double* out[2] = {outLeft.data(), outRight.data()};
        Steinberg::Vst::AudioBusBuffers inputBus{};
        inputBus.numChannels = inChannels;
        inputBus.channelBuffers64 = in;
        Steinberg::Vst::AudioBusBuffers outputBus{};
        outputBus.numChannels = outChannels;
        outputBus.channelBuffers64 = out;
        auto data = blockData (static_cast<int> (left.size()), &inputBus, &outputBus, changes);
        auto const result = plugin->process (data);
        // The plug-in works from one pair of buffers into another; the swap makes it look in place
        // to the caller. The old input becomes scratch space for the next block.
        left.swap (outLeft);
        right.swap (outRight);
        return result;
    }

    /** Processes one 32-bit block in place. */
    Steinberg::tresult process32 (std::vector<float>& left, std::vector<float>& right,
                                  ParamChanges* changes = nullptr)
    {
        // These start as zeros, so unlike in process() an unwritten sample reads as silence. The
        // instance must have been started with `use32`.
        std::vector<float> l (left.size()), r (right.size());
        float* in[2] = {left.data(), right.data()};
        float* out[2] = {l.data(), r.data()};
        Steinberg::Vst::AudioBusBuffers inputBus{};
        inputBus.numChannels = 2;
        inputBus.channelBuffers32 = in;
        Steinberg::Vst::AudioBusBuffers outputBus{};
        outputBus.numChannels = 2;
        outputBus.channelBuffers32 = out;
        auto data = blockData (static_cast<int> (left.size()), &inputBus, &outputBus, changes);
        auto const result = plugin->process (data);
        left.swap (l);
        right.swap (r);
        return result;
    }

    /** Runs a whole signal through in blocks of `block` frames; returns the output. */
    std::pair<std::vector<double>, std::vector<double>>
    run (std::vector<double> left, std::vector<double> right, std::size_t block)
    {
        std::vector<double> outL, outR;
        // 1000 frames with a `block` of 256 become 256, 256, 256 and 232. `block` must be above
        // zero, or the loop would not advance, and should not exceed the maximum given to start().
        // The plug-in is not reset, so its state carries over from one run to the next.
        for (std::size_t start = 0; start < left.size(); start += block)
        {
            auto const end = std::min (left.size(), start + block);
            std::vector<double> l (left.begin() + static_cast<long> (start),
                                   left.begin() + static_cast<long> (end));
            std::vector<double> r (right.begin() + static_cast<long> (start),
                                   right.begin() + static_cast<long> (end));
            process (l, r);
            outL.insert (outL.end(), l.begin(), l.end());
            outR.insert (outR.end(), r.begin(), r.end());
        }
        return {outL, outR};
    }

    /** Sets a parameter (plain value) the way an edit-controller edit reaches the processor. */
    void setParam (int index, double value)
    {
        // Takes the plain value, such as -6.0 dB, where ParamChanges::add() takes a normalised
        // one. The call after it announces the change as coming from the user interface.
        plugin->GetParam (index)->Set (value);
        plugin->OnParamChange (index, iplug::kUI, -1);
    }

    // Both operators lend the instance; it stays owned by this object.
    qm::Lumenfold& operator*() { return *plugin; }
    qm::Lumenfold* operator->() { return plugin; }

private:
    Steinberg::Vst::ProcessData blockData (int n, Steinberg::Vst::AudioBusBuffers* inputBus,
                                           Steinberg::Vst::AudioBusBuffers* outputBus,
                                           ParamChanges* changes)
    {
        // Value initialisation nulls the pointers not set below, such as those for events and the
        // process context. The bus structures are referenced, not copied, so they must outlive the
        // process() call.
        Steinberg::Vst::ProcessData data{};
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize =
            sampleSize32 ? Steinberg::Vst::kSample32 : Steinberg::Vst::kSample64;
        data.numSamples = n;
        data.numInputs = 1;
        data.numOutputs = 1;
        data.inputs = inputBus;
        data.outputs = outputBus;
        // Null stands for a block without automation.
        data.inputParameterChanges = changes;
        return data;
    }

    // Declared before the plug-in pointer and destroyed after the destructor's body, so the
    // temporary home exists for the whole life of the instance.
    TempHome home;
    qm::Lumenfold* plugin = nullptr;
    // True between a completed start() and the next stop(); it makes repeated stops harmless.
    bool running = false;
    bool sampleSize32 = false;
    // Output buffers of process(), kept between blocks so that their memory can be reused.
    std::vector<double> outLeft, outRight;
};
} // namespace qm::test
