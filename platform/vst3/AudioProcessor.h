#pragma once

// IAudioProcessor: set-up and block processing, with the records a host passes per block.

#include "platform/vst3/Component.h"
#include "platform/vst3/ParameterChanges.h"

namespace Steinberg::Vst
{
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
/** Bit set of speakers of a bus. */
using SpeakerArrangement = uint64;
using Speaker = uint64;

namespace SpeakerArr
{
/** No speaker. */
constexpr SpeakerArrangement kEmpty = 0;
/** One centre speaker (1 << 19). */
constexpr SpeakerArrangement kMono = SpeakerArrangement{1} << 19;
/** Left and right. */
constexpr SpeakerArrangement kStereo = 0x3;

/** Number of speakers (set bits) in arr. */
constexpr int32 getChannelCount (SpeakerArrangement arr) noexcept
{
    int32 count = 0;
    for (; arr != 0; arr &= arr - 1)
    {
        ++count;
    }
    return count;
}
} // namespace SpeakerArr

enum ProcessModes : int32
{
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2
};

enum SymbolicSampleSizes : int32
{
    kSample32 = 0,
    kSample64 = 1
};

/** Processing set-up (IAudioProcessor::setupProcessing). */
struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

/** Channel pointers of one audio bus for one block. */
struct AudioBusBuffers
{
    int32 numChannels;
    uint64 silenceFlags;
    union
    {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

class IEventList;
struct ProcessContext;

/** Everything a block carries (IAudioProcessor::process). */
struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

/** The audio processor, queried from the component. */
class IAudioProcessor : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Proposes bus arrangements; kResultTrue when accepted, kResultFalse otherwise. */
    virtual tresult PLUGIN_API setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts) = 0;
    /** Current arrangement of one bus. */
    virtual tresult PLUGIN_API getBusArrangement (BusDirection dir, int32 index,
                                                  SpeakerArrangement& arr) = 0;
    /** kResultTrue when the symbolic sample size (kSample32/kSample64) is supported. */
    virtual tresult PLUGIN_API canProcessSampleSize (int32 symbolicSampleSize) = 0;
    /** Latency in samples. */
    virtual uint32 PLUGIN_API getLatencySamples() = 0;
    /** Set-up while inactive: rate, maximum block, sample size, mode. */
    virtual tresult PLUGIN_API setupProcessing (ProcessSetup& setup) = 0;
    /** Starts (true) or stops (false) processing; audio thread or host thread. */
    virtual tresult PLUGIN_API setProcessing (TBool state) = 0;
    /** Processes one block; audio thread. */
    virtual tresult PLUGIN_API process (ProcessData& data) = 0;
    /** Tail length in samples. */
    virtual uint32 PLUGIN_API getTailSamples() = 0;

    SMTG_DECLARE_IID (0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

protected:
    ~IAudioProcessor() = default;
};

/** getTailSamples: no tail. */
constexpr uint32 kNoTail = 0;
/** getTailSamples: infinite tail. */
constexpr uint32 kInfiniteTail = 0xFFFFFFFFu;

static_assert (sizeof (ProcessSetup) == 24);
static_assert (sizeof (AudioBusBuffers) == 24);
static_assert (sizeof (ProcessData) == 80);
} // namespace Steinberg::Vst
