/*
 * Gives plug-in tests a host side held in fixed arrays and plain vectors, so a block can be set up
 * and its outcome read back directly. A test fills ParamChanges through add, passes it to
 * StereoBuffers::data, and hands the resulting ProcessData to the plug-in, which reads its points
 * through the queue interfaces. The ProcessData holds pointers into the buffers and changes it was
 * built from, so both must outlive the process call. HandlerSpy works apart from this path and
 * keeps what the plug-in reports to its host.
 */
#pragma once

// A minimal VST3 host side for driving plug-ins in tests: streams, parameter queues, a component
// handler that records restarts, and audio buffers in both sample sizes.

#include "platform/vst3/Vst3.h"
#include "tests/support/MemoryStream.h"

#include <array>
#include <cstring>
#include <vector>

namespace lftest
{
using qm::test::MemoryStream;

/** One parameter's points (fixed capacity, no allocation while used). */
class ParamQueue : public Steinberg::FUnknownImpl<Steinberg::Vst::IParamValueQueue>
{
public:
    Steinberg::Vst::ParamID id = 0;
    int count = 0;
    // Entries at and beyond count are leftovers from earlier blocks; getPoint checks against
    // count, not the array size, so they stay hidden.
    std::array<std::pair<Steinberg::int32, double>, 16> points{};

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
        {
            return Steinberg::kInvalidArgument;
        }
        offset = points[static_cast<std::size_t> (index)].first;
        value = points[static_cast<std::size_t> (index)].second;
        return Steinberg::kResultOk;
    }
    // Appends in call order without sorting by offset. With 16 points stored it returns
    // kResultFalse and leaves index untouched.
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset,
                                            Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override
    {
        if (count == static_cast<int> (points.size()))
        {
            return Steinberg::kResultFalse;
        }
        points[static_cast<std::size_t> (count)] = {offset, value};
        index = count++;
        return Steinberg::kResultOk;
    }
};

/** The parameter changes of one block (fixed capacity). */
class ParamChanges : public Steinberg::FUnknownImpl<Steinberg::Vst::IParameterChanges>
{
public:
    std::array<ParamQueue, 8> queues;
    int used = 0;

    /** Adds a point for id (a new queue per id). */
    void add (Steinberg::Vst::ParamID id, Steinberg::int32 offset, double value)
    {
        // One variable serves two calls: it first receives the queue's index, then the index of
        // the new point within that queue.
        Steinberg::int32 index = 0;
        addParameterData (id, index)->addPoint (offset, value, index);
    }
    // Empties the queues for the next block but leaves their ids in place; used = 0 hides those
    // from getParameterData and from the search in addParameterData.
    void clear()
    {
        for (auto& q : queues)
        {
            q.count = 0;
        }
        used = 0;
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return used; }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < used ? &queues[static_cast<std::size_t> (index)] : nullptr;
    }
    // Returns the queue already holding id, or claims the next free one, so points for one
    // parameter gather in one queue. After adding ids 7, 9 and 7, used is 2 and queue 0 holds two
    // points. A ninth distinct id gets nullptr. The pointer refers to a member of this object,
    // which keeps ownership.
    Steinberg::Vst::IParamValueQueue* PLUGIN_API
    addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override
    {
        for (int i = 0; i < used; ++i)
        {
            if (queues[static_cast<std::size_t> (i)].id == id)
            {
                index = i;
                return &queues[static_cast<std::size_t> (i)];
            }
        }
        if (used == static_cast<int> (queues.size()))
        {
            return nullptr;
        }
        index = used;
        queues[static_cast<std::size_t> (used)].id = id;
        queues[static_cast<std::size_t> (used)].count = 0;
        return &queues[static_cast<std::size_t> (used++)];
    }
};

/** Records the calls a plug-in makes on its host's component handler. */
class HandlerSpy : public Steinberg::FUnknownImpl<Steinberg::Vst::IComponentHandler>
{
public:
    // Raw flags in call order, one entry per call, so tests can check both how often and why a
    // restart was requested.
    std::vector<Steinberg::int32> restarts;
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> edits;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
                                               Steinberg::Vst::ParamValue value) override
    {
        edits.emplace_back (id, value);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override
    {
        restarts.push_back (flags);
        return Steinberg::kResultOk;
    }
};

/** Stereo in and out buffers of one sample type, with the host's bus records. */
template <class T>
struct StereoBuffers
{
    // The sample vectors start zeroed, so both buses begin silent. The buses keep the addresses of
    // this object's inPtr and outPtr arrays, so those addresses must stay valid while the buses
    // are in use.
    explicit StereoBuffers (int frames)
        : in (2, std::vector<T> (static_cast<std::size_t> (frames)))
        , out (2, std::vector<T> (static_cast<std::size_t> (frames)))
    {
        for (int c = 0; c < 2; ++c)
        {
            inPtr[c] = in[static_cast<std::size_t> (c)].data();
            outPtr[c] = out[static_cast<std::size_t> (c)].data();
        }
        bind (inBus, inPtr);
        bind (outBus, outPtr);
    }

    /** Makes the outputs the same memory as the inputs (in-place processing). */
    void makeInPlace()
    {
        for (int c = 0; c < 2; ++c)
        {
            // outBus points at the outPtr array, not at the samples, so changing the entries is
            // enough and no new bind is needed. From here on results land in in, and out is no
            // longer written through the bus.
            outPtr[c] = inPtr[c];
        }
    }

    /** A ProcessData over n frames with optional parameter changes. */
    Steinberg::Vst::ProcessData data (int n, Steinberg::Vst::IParameterChanges* changes = nullptr)
    {
        Steinberg::Vst::ProcessData d{};
        d.processMode = Steinberg::Vst::kRealtime;
        // The sample size must agree with the channelBuffers member that bind filled: double gives
        // kSample64, float gives kSample32.
        d.symbolicSampleSize =
            sizeof (T) == 8 ? Steinberg::Vst::kSample64 : Steinberg::Vst::kSample32;
        d.numSamples = n;
        d.numInputs = 1;
        d.numOutputs = 1;
        d.inputs = &inBus;
        d.outputs = &outBus;
        d.inputParameterChanges = changes;
        return d;
    }

    std::vector<std::vector<T>> in;
    std::vector<std::vector<T>> out;
    T* inPtr[2]{};
    T* outPtr[2]{};
    Steinberg::Vst::AudioBusBuffers inBus{};
    Steinberg::Vst::AudioBusBuffers outBus{};

private:
    static void bind (Steinberg::Vst::AudioBusBuffers& bus, T** pointers)
    {
        bus.numChannels = 2;
        bus.silenceFlags = 0;
        // if constexpr is required: for a given T, the discarded branch would assign the wrong
        // pointer type and fail to compile.
        if constexpr (sizeof (T) == 8)
        {
            bus.channelBuffers64 = pointers;
        }
        else
        {
            bus.channelBuffers32 = pointers;
        }
    }
};
} // namespace lftest
