#include "platform/iplug/IPlugVST3.h"

#include "platform/cpu/DenormalStopper.h"
#include "platform/vst3/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace iplug
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
// Runs body and turns any exception into an error code: nothing may cross into the host.
template <class Body>
tresult guarded (Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (const std::bad_alloc&)
    {
        return kOutOfMemory;
    }
    catch (...)
    {
        return kInternalError;
    }
}

// As guarded, for methods whose result is a value: fallback on an exception.
template <class T, class Body>
T guardedValue (T fallback, Body&& body) noexcept
{
    try
    {
        return body();
    }
    catch (...)
    {
        return fallback;
    }
}

// Parses "in-out" (the first pair of a list); missing numbers count as 0.
void parseChannelIO (const char* text, int& in, int& out)
{
    in = 0;
    out = 0;
    if (text == nullptr)
    {
        return;
    }
    char* end = nullptr;
    in = static_cast<int> (std::strtol (text, &end, 10));
    if (end != nullptr && *end == '-')
    {
        out = static_cast<int> (std::strtol (end + 1, nullptr, 10));
    }
    in = std::clamp (in, 0, 2);
    out = std::clamp (out, 0, 2);
}

SpeakerArrangement arrangementOf (int channels) noexcept
{
    return channels == 2 ? SpeakerArr::kStereo
                         : (channels == 1 ? SpeakerArr::kMono : SpeakerArr::kEmpty);
}

constexpr int kStateReadSize = 4096;
} // namespace

IPlugVST3::IPlugVST3 (const InstanceInfo& /*info*/, const Config& config)
    : IEditorDelegate (std::max (0, config.nParams))
    , pluginName (config.pluginName != nullptr ? config.pluginName : "")
    , mfrName (config.mfrName != nullptr ? config.mfrName : "")
    , vendorVersion (config.vendorVersion)
{
    parseChannelIO (config.channelIOStr, inChannels, outChannels);
    latency.store (std::max (0, config.latency), std::memory_order_relaxed);
    SetEditorSize (config.plugWidth, config.plugHeight, 1.0f);
    const int pointerCount = std::max ({inChannels, outChannels, 1});
    inputPointers.assign (static_cast<std::size_t> (pointerCount), nullptr);
    outputPointers.assign (static_cast<std::size_t> (pointerCount), nullptr);
    pendingUI = std::make_unique<std::atomic<bool>[]> (static_cast<std::size_t> (NParams()));
    for (int i = 0; i < NParams(); ++i)
    {
        pendingUI[static_cast<std::size_t> (i)].store (false, std::memory_order_relaxed);
    }
}

IPlugVST3::~IPlugVST3()
{
    delete pendingBypassDelay.exchange (nullptr);
    delete retiredBypassDelay.exchange (nullptr);
    if (auto* handler = componentHandler.exchange (nullptr))
    {
        handler->release();
    }
}

// ---- Plug-in side ----------------------------------------------------------------------------

void IPlugVST3::ProcessBlock (sample** inputs, sample** outputs, int nFrames)
{
    for (int c = 0; c < outChannels; ++c)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            outputs[c][i] = c < inChannels ? inputs[c][i] : 0.0;
        }
    }
}

bool IPlugVST3::SerializeState (IByteChunk& chunk) const { return SerializeParams (chunk); }

int IPlugVST3::UnserializeState (const IByteChunk& chunk, int startPos)
{
    return UnserializeParams (chunk, startPos);
}

bool IPlugVST3::SerializeParams (IByteChunk& chunk) const
{
    for (int i = 0; i < NParams(); ++i)
    {
        const double value = GetParam (i)->Value();
        chunk.Put (&value);
    }
    return true;
}

int IPlugVST3::UnserializeParams (const IByteChunk& chunk, int startPos)
{
    // Read every value before setting any: a short chunk changes nothing.
    std::vector<double> values (static_cast<std::size_t> (NParams()));
    int pos = startPos;
    for (auto& value : values)
    {
        pos = chunk.Get (&value, pos);
        if (pos < 0)
        {
            return -1;
        }
    }
    for (int i = 0; i < NParams(); ++i)
    {
        GetParam (i)->Set (values[static_cast<std::size_t> (i)]);
        OnParamChange (i, kPresetRecall, -1);
    }
    return pos;
}

int IPlugVST3::NChannelsConnected (ERoute direction) const noexcept
{
    if (inBlock)
    {
        return direction == kInput ? connectedIn : connectedOut;
    }
    return MaxNChannels (direction);
}

int IPlugVST3::MaxNChannels (ERoute direction) const noexcept
{
    return direction == kInput ? inChannels : outChannels;
}

void IPlugVST3::SetLatency (int samples)
{
    samples = std::max (0, samples);
    if (latency.exchange (samples, std::memory_order_relaxed) == samples)
    {
        return;
    }
    if (GetBlockSize() > 0)
    {
        handOverBypassDelay();
    }
    restartComponent (kLatencyChanged);
}

void IPlugVST3::FlushParamChangesToUI()
{
    for (int i = 0; i < NParams(); ++i)
    {
        // Acquire: the parameter value stored before the flag is visible here.
        if (pendingUI[static_cast<std::size_t> (i)].exchange (false, std::memory_order_acquire))
        {
            if (mParamToUIFunc && GetUI() != nullptr)
            {
                mParamToUIFunc (i, GetParam (i)->GetNormalized());
            }
            OnParamChangeUI (i, kHost);
        }
    }
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI (int paramIdx)
{
    if (auto* handler = componentHandler.load (std::memory_order_acquire);
        handler != nullptr && GetParam (paramIdx) != nullptr)
    {
        handler->beginEdit (static_cast<ParamID> (paramIdx));
    }
}

void IPlugVST3::EndInformHostOfParamChangeFromUI (int paramIdx)
{
    if (auto* handler = componentHandler.load (std::memory_order_acquire);
        handler != nullptr && GetParam (paramIdx) != nullptr)
    {
        handler->endEdit (static_cast<ParamID> (paramIdx));
    }
}

void IPlugVST3::InformHostOfParamChange (int paramIdx, double normalizedValue)
{
    if (auto* handler = componentHandler.load (std::memory_order_acquire))
    {
        handler->performEdit (static_cast<ParamID> (paramIdx), normalizedValue);
    }
}

void IPlugVST3::restartComponent (int32 flags) noexcept
{
    if (auto* handler = componentHandler.load (std::memory_order_acquire))
    {
        handler->restartComponent (flags);
    }
}

// ---- IPluginBase -----------------------------------------------------------------------------

tresult PLUGIN_API IPlugVST3::initialize (FUnknown* /*context*/)
{
    return guarded (
        [&]
        {
            // Hosts that see one object as component and controller may initialise it twice.
            if (initializeCount++ == 0)
            {
                for (int i = 0; i < NParams(); ++i)
                {
                    OnParamChange (i, kReset, -1);
                    OnParamChangeUI (i, kReset);
                }
            }
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::terminate()
{
    return guarded (
        [&]
        {
            if (initializeCount > 0 && --initializeCount == 0)
            {
                if (auto* handler = componentHandler.exchange (nullptr))
                {
                    handler->release();
                }
            }
            return kResultOk;
        });
}

// ---- IComponent ------------------------------------------------------------------------------

tresult PLUGIN_API IPlugVST3::getControllerClassId (TUID classId)
{
    // The controller is this object; hosts query IEditController on it.
    if (classId != nullptr)
    {
        std::memset (classId, 0, sizeof (TUID));
    }
    return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::setIoMode (IoMode /*mode*/) { return kResultOk; }

int32 PLUGIN_API IPlugVST3::getBusCount (MediaType type, BusDirection dir)
{
    if (type != kAudio)
    {
        return 0;
    }
    return (dir == kInput ? inChannels : outChannels) > 0 ? 1 : 0;
}

tresult PLUGIN_API IPlugVST3::getBusInfo (MediaType type, BusDirection dir, int32 index,
                                          BusInfo& bus)
{
    return guarded (
        [&]() -> tresult
        {
            if (index < 0 || index >= getBusCount (type, dir))
            {
                return kInvalidArgument;
            }
            bus = BusInfo{};
            bus.mediaType = kAudio;
            bus.direction = dir;
            bus.channelCount = dir == kInput ? inChannels : outChannels;
            toString128 (dir == kInput ? "Input" : "Output", bus.name);
            bus.busType = kMain;
            bus.flags = BusInfo::kDefaultActive;
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::getRoutingInfo (RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/)
{
    return kNotImplemented;
}

tresult PLUGIN_API IPlugVST3::activateBus (MediaType type, BusDirection dir, int32 index,
                                           TBool /*state*/)
{
    return index >= 0 && index < getBusCount (type, dir) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API IPlugVST3::setActive (TBool state)
{
    return guarded (
        [&]
        {
            if (state != 0 && GetBlockSize() > 0)
            {
                // The set-up built the delay for the latency (a later change hands over a new
                // one); only its history restarts, at the next block. Nothing allocated here:
                // hosts activate from their audio thread too.
                bypassClearRequested.store (true, std::memory_order_release);
            }
            OnActivate (state != 0);
            return kResultOk;
        });
}

tresult IPlugVST3::componentGetState (IBStream* state)
{
    return guarded (
        [&]() -> tresult
        {
            if (state == nullptr)
            {
                return kInvalidArgument;
            }
            IByteChunk chunk;
            if (! SerializeState (chunk))
            {
                return kResultFalse;
            }
            const int32 bypassWord = GetHostBypassed() ? 1 : 0;
            chunk.Put (&bypassWord);
            int done = 0;
            while (done < chunk.Size())
            {
                int32 written = 0;
                const tresult result =
                    state->write (chunk.GetData() + done, chunk.Size() - done, &written);
                if (result != kResultOk || written <= 0)
                {
                    return kResultFalse;
                }
                done += written;
            }
            return kResultOk;
        });
}

tresult IPlugVST3::componentSetState (IBStream* state)
{
    return guarded (
        [&]() -> tresult
        {
            if (state == nullptr)
            {
                return kInvalidArgument;
            }
            // The whole stream from its current position.
            IByteChunk chunk;
            uint8 buffer[kStateReadSize];
            for (;;)
            {
                int32 read = 0;
                const tresult result = state->read (buffer, kStateReadSize, &read);
                if (read > 0)
                {
                    chunk.PutBytes (buffer, std::min (read, kStateReadSize));
                }
                if (result != kResultOk || read <= 0)
                {
                    break;
                }
            }
            const int pos = UnserializeState (chunk, 0);
            if (pos < 0)
            {
                return kResultFalse;
            }
            int32 bypassWord = 0;
            if (chunk.Get (&bypassWord, pos) < 0)
            {
                return kResultFalse;
            }
            hostBypassed.store (bypassWord != 0, std::memory_order_relaxed);
            OnRestoreState();
            restartComponent (kParamValuesChanged);
            return kResultOk;
        });
}

// ---- IAudioProcessor -------------------------------------------------------------------------

tresult PLUGIN_API IPlugVST3::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
    const int32 wantIns = inChannels > 0 ? 1 : 0;
    const int32 wantOuts = outChannels > 0 ? 1 : 0;
    if (numIns != wantIns || numOuts != wantOuts || (numIns > 0 && inputs == nullptr) ||
        (numOuts > 0 && outputs == nullptr))
    {
        return kResultFalse;
    }
    if ((numIns > 0 && inputs[0] != arrangementOf (inChannels)) ||
        (numOuts > 0 && outputs[0] != arrangementOf (outChannels)))
    {
        return kResultFalse;
    }
    return kResultTrue;
}

tresult PLUGIN_API IPlugVST3::getBusArrangement (BusDirection dir, int32 index,
                                                 SpeakerArrangement& arr)
{
    if (index != 0 || getBusCount (kAudio, dir) == 0)
    {
        return kInvalidArgument;
    }
    arr = arrangementOf (dir == kInput ? inChannels : outChannels);
    return kResultOk;
}

tresult PLUGIN_API IPlugVST3::canProcessSampleSize (int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultTrue
                                                                              : kResultFalse;
}

uint32 PLUGIN_API IPlugVST3::getLatencySamples() { return static_cast<uint32> (GetLatency()); }

tresult PLUGIN_API IPlugVST3::setupProcessing (ProcessSetup& setup)
{
    return guarded (
        [&]() -> tresult
        {
            if (setup.maxSamplesPerBlock <= 0 || ! (setup.sampleRate > 0.0) ||
                ! std::isfinite (setup.sampleRate) ||
                (setup.symbolicSampleSize != kSample32 && setup.symbolicSampleSize != kSample64))
            {
                return kInvalidArgument;
            }
            allocateProcessBuffers (setup.maxSamplesPerBlock);
            sampleRate.store (setup.sampleRate, std::memory_order_relaxed);
            blockSize.store (setup.maxSamplesPerBlock, std::memory_order_relaxed);
            prepareBypassDelay();
            OnReset();
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::setProcessing (TBool state)
{
    return guarded (
        [&]
        {
            if (state == 0)
            {
                OnReset();
            }
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::process (ProcessData& data)
{
    return guarded (
        [&]() -> tresult
        {
            applyParameterChanges (data.inputParameterChanges);
            const int n = data.numSamples;
            const int maxFrames = GetBlockSize();
            if (n < 0)
            {
                return kInvalidArgument;
            }
            const bool is64 = data.symbolicSampleSize == kSample64;
            if (maxFrames <= 0)
            {
                // Not set up: silence what the host gave us.
                for (int32 b = 0; b < data.numOutputs && data.outputs != nullptr; ++b)
                {
                    AudioBusBuffers& bus = data.outputs[b];
                    for (int32 c = 0; c < bus.numChannels && bus.channelBuffers32 != nullptr; ++c)
                    {
                        if (is64 && bus.channelBuffers64[c] != nullptr)
                        {
                            std::fill_n (bus.channelBuffers64[c], n, 0.0);
                        }
                        else if (! is64 && bus.channelBuffers32[c] != nullptr)
                        {
                            std::fill_n (bus.channelBuffers32[c], n, 0.0f);
                        }
                    }
                }
                return kResultOk;
            }
            const auto connected = [is64] (AudioBusBuffers* buses, int32 count, int configured)
            {
                if (count <= 0 || buses == nullptr || buses[0].channelBuffers32 == nullptr)
                {
                    return 0;
                }
                int channels = std::min (buses[0].numChannels, configured);
                for (int c = 0; c < channels; ++c)
                {
                    const bool null = is64 ? buses[0].channelBuffers64[c] == nullptr
                                           : buses[0].channelBuffers32[c] == nullptr;
                    if (null)
                    {
                        return c;
                    }
                }
                return std::max (0, channels);
            };
            connectedIn = connected (data.inputs, data.numInputs, inChannels);
            connectedOut = connected (data.outputs, data.numOutputs, outChannels);
            if (data.numOutputs > 0 && data.outputs != nullptr)
            {
                data.outputs[0].silenceFlags = 0;
            }
            adoptPendingBypassDelay();
            // Subnormal numbers are flushed while the block runs, conversions included; the
            // host's mode is back when process returns, also after an exception.
            const qm::cpu::DenormalStopper flushDenormals;
            if (bypassClearRequested.exchange (false, std::memory_order_acquire))
            {
                bypassDelay->clear();
            }
            inBlock = true;
            int offset = 0;
            do
            {
                const int chunk = std::min (n - offset, maxFrames);
                try
                {
                    processChunk (data, offset, chunk, is64);
                }
                catch (...)
                {
                    inBlock = false;
                    throw;
                }
                offset += chunk;
            } while (offset < n);
            inBlock = false;
            return kResultOk;
        });
}

void IPlugVST3::processChunk (ProcessData& data, int offset, int n, bool is64)
{
    const auto stride = static_cast<std::size_t> (GetBlockSize());
    const int channels = static_cast<int> (inputPointers.size());
    const auto hostIn64 = [&] (int c) { return data.inputs[0].channelBuffers64[c] + offset; };
    const auto hostOut64 = [&] (int c) { return data.outputs[0].channelBuffers64[c] + offset; };

    // Inputs: host 64-bit channels directly unless an output aliases them; else a converted copy.
    for (int c = 0; c < channels; ++c)
    {
        double* store = inputStore.data() + static_cast<std::size_t> (c) * stride;
        if (c >= connectedIn)
        {
            inputPointers[static_cast<std::size_t> (c)] = silence.data();
            continue;
        }
        if (is64)
        {
            double* in = hostIn64 (c);
            bool aliased = false;
            for (int o = 0; o < connectedOut; ++o)
            {
                aliased = aliased || hostOut64 (o) == in;
            }
            if (! aliased)
            {
                inputPointers[static_cast<std::size_t> (c)] = in;
                continue;
            }
            std::copy_n (in, n, store);
        }
        else
        {
            const float* in = data.inputs[0].channelBuffers32[c] + offset;
            std::copy_n (in, n, store);
        }
        inputPointers[static_cast<std::size_t> (c)] = store;
    }
    for (int c = 0; c < channels; ++c)
    {
        double* store = outputStore.data() + static_cast<std::size_t> (c) * stride;
        outputPointers[static_cast<std::size_t> (c)] =
            is64 && c < connectedOut ? hostOut64 (c) : store;
    }

    if (GetHostBypassed())
    {
        bypassDelay->process (inputPointers.data(), outputPointers.data(),
                              std::min (inChannels, outChannels), n);
        for (int c = inChannels; c < outChannels; ++c)
        {
            std::fill_n (outputPointers[static_cast<std::size_t> (c)], n, 0.0);
        }
    }
    else
    {
        bypassDelay->process (inputPointers.data(), nullptr, std::min (inChannels, outChannels), n);
        ProcessBlock (inputPointers.data(), outputPointers.data(), n);
    }

    if (! is64)
    {
        for (int c = 0; c < connectedOut; ++c)
        {
            float* out = data.outputs[0].channelBuffers32[c] + offset;
            const double* store = outputPointers[static_cast<std::size_t> (c)];
            for (int i = 0; i < n; ++i)
            {
                out[i] = static_cast<float> (store[i]);
            }
        }
    }
}

uint32 PLUGIN_API IPlugVST3::getTailSamples() { return kNoTail; }

void IPlugVST3::allocateProcessBuffers (int maxFrames)
{
    const auto frames = static_cast<std::size_t> (maxFrames);
    const auto channels = inputPointers.size();
    inputStore.assign (channels * frames, 0.0);
    outputStore.assign (channels * frames, 0.0);
    silence.assign (frames, 0.0);
}

void IPlugVST3::prepareBypassDelay()
{
    // Only while the host does not process: the audio thread holds no delay now.
    delete pendingBypassDelay.exchange (nullptr);
    delete retiredBypassDelay.exchange (nullptr);
    auto delay = std::make_unique<HostBypassDelay>();
    delay->prepare (std::min (inChannels, outChannels), GetLatency());
    bypassDelay = std::move (delay);
}

void IPlugVST3::handOverBypassDelay()
{
    // Acquire: the audio thread's last use of a retired delay happened before we free it.
    delete retiredBypassDelay.exchange (nullptr, std::memory_order_acquire);
    auto delay = std::make_unique<HostBypassDelay>();
    delay->prepare (std::min (inChannels, outChannels), GetLatency());
    // Acq-rel: publishes the built delay; a pending one the audio thread never took is ours.
    delete pendingBypassDelay.exchange (delay.release(), std::memory_order_acq_rel);
}

void IPlugVST3::adoptPendingBypassDelay() noexcept
{
    // Take a new delay only when the retired slot is free, so nothing is ever dropped.
    if (pendingBypassDelay.load (std::memory_order_relaxed) == nullptr ||
        retiredBypassDelay.load (std::memory_order_acquire) != nullptr)
    {
        return;
    }
    // Acquire: the delay's contents, built on another thread, are visible here.
    HostBypassDelay* next = pendingBypassDelay.exchange (nullptr, std::memory_order_acquire);
    if (next != nullptr)
    {
        // Release: our last use of the old delay happens before another thread frees it.
        retiredBypassDelay.store (bypassDelay.release(), std::memory_order_release);
        bypassDelay.reset (next);
    }
}

void IPlugVST3::applyParameterChanges (IParameterChanges* changes) noexcept
{
    if (changes == nullptr)
    {
        return;
    }
    const int32 count = changes->getParameterCount();
    for (int32 q = 0; q < count; ++q)
    {
        IParamValueQueue* queue = changes->getParameterData (q);
        const int32 points = queue != nullptr ? queue->getPointCount() : 0;
        int32 offset = 0;
        ParamValue value = 0.0;
        if (points <= 0 || queue->getPoint (points - 1, offset, value) != kResultOk)
        {
            continue;
        }
        const ParamID id = queue->getParameterId();
        if (id == kBypassParamId)
        {
            hostBypassed.store (value >= 0.5, std::memory_order_relaxed);
        }
        else if (IParam* param = GetParam (static_cast<int> (id)); param != nullptr && id < 65536)
        {
            param->SetNormalized (value);
            OnParamChange (static_cast<int> (id), kHost, offset);
            // Release: the value stored above is visible to the main thread that sees the flag.
            pendingUI[id].store (true, std::memory_order_release);
        }
    }
}

// ---- IEditController ------------------------------------------------------------------------

tresult PLUGIN_API IPlugVST3::setComponentState (IBStream* /*state*/)
{
    // Component and controller are one object: the component's setState already applied it.
    return kResultOk;
}

tresult IPlugVST3::controllerSetState (IBStream* /*state*/) { return kResultOk; }

tresult IPlugVST3::controllerGetState (IBStream* /*state*/) { return kResultOk; }

int32 PLUGIN_API IPlugVST3::getParameterCount() { return NParams() + 1; }

tresult PLUGIN_API IPlugVST3::getParameterInfo (int32 paramIndex, ParameterInfo& info)
{
    return guarded (
        [&]() -> tresult
        {
            if (paramIndex < 0 || paramIndex > NParams())
            {
                return kInvalidArgument;
            }
            info = ParameterInfo{};
            info.unitId = kRootUnitId;
            if (paramIndex == NParams())
            {
                info.id = kBypassParamId;
                toString128 ("Bypass", info.title);
                toString128 ("Bypass", info.shortTitle);
                info.stepCount = 1;
                info.defaultNormalizedValue = 0.0;
                info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
                return kResultOk;
            }
            const IParam* param = GetParam (paramIndex);
            info.id = static_cast<ParamID> (paramIndex);
            toString128 (param->GetName(), info.title);
            toString128 (param->GetName(), info.shortTitle);
            toString128 (param->GetLabel(), info.units);
            info.stepCount = param->GetStepCount();
            info.defaultNormalizedValue = param->GetDefault (true);
            info.flags = param->GetCanAutomate() ? ParameterInfo::kCanAutomate : 0;
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::getParamStringByValue (ParamID id, ParamValue valueNormalized,
                                                     String128 string)
{
    return guarded (
        [&]() -> tresult
        {
            if (string == nullptr)
            {
                return kInvalidArgument;
            }
            if (id == kBypassParamId)
            {
                toString128 (valueNormalized >= 0.5 ? "on" : "off", string);
                return kResultOk;
            }
            const IParam* param = id < 65536 ? GetParam (static_cast<int> (id)) : nullptr;
            if (param == nullptr)
            {
                return kInvalidArgument;
            }
            std::string display;
            param->GetDisplay (valueNormalized, true, display);
            toString128 (display, string);
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::getParamValueByString (ParamID id, TChar* string,
                                                     ParamValue& valueNormalized)
{
    return guarded (
        [&]() -> tresult
        {
            if (string == nullptr)
            {
                return kInvalidArgument;
            }
            const std::string text = utf16ToUtf8 (string);
            if (id == kBypassParamId)
            {
                if (text == "on" || text == "1")
                {
                    valueNormalized = 1.0;
                    return kResultOk;
                }
                if (text == "off" || text == "0")
                {
                    valueNormalized = 0.0;
                    return kResultOk;
                }
                return kResultFalse;
            }
            const IParam* param = id < 65536 ? GetParam (static_cast<int> (id)) : nullptr;
            if (param == nullptr)
            {
                return kInvalidArgument;
            }
            double value = 0.0;
            if (! param->StringToValue (text, value))
            {
                return kResultFalse;
            }
            valueNormalized = param->ToNormalized (value);
            return kResultOk;
        });
}

ParamValue PLUGIN_API IPlugVST3::normalizedParamToPlain (ParamID id, ParamValue valueNormalized)
{
    return guardedValue (
        valueNormalized,
        [&]
        {
            if (id == kBypassParamId)
            {
                return valueNormalized >= 0.5 ? 1.0 : 0.0;
            }
            const IParam* param = id < 65536 ? GetParam (static_cast<int> (id)) : nullptr;
            return param != nullptr ? param->FromNormalized (valueNormalized) : valueNormalized;
        });
}

ParamValue PLUGIN_API IPlugVST3::plainParamToNormalized (ParamID id, ParamValue plainValue)
{
    return guardedValue (
        plainValue,
        [&]
        {
            if (id == kBypassParamId)
            {
                return plainValue >= 0.5 ? 1.0 : 0.0;
            }
            const IParam* param = id < 65536 ? GetParam (static_cast<int> (id)) : nullptr;
            return param != nullptr ? param->ToNormalized (plainValue) : plainValue;
        });
}

ParamValue PLUGIN_API IPlugVST3::getParamNormalized (ParamID id)
{
    if (id == kBypassParamId)
    {
        return GetHostBypassed() ? 1.0 : 0.0;
    }
    const IParam* param = id < 65536 ? GetParam (static_cast<int> (id)) : nullptr;
    return param != nullptr ? param->GetNormalized() : 0.0;
}

tresult PLUGIN_API IPlugVST3::setParamNormalized (ParamID id, ParamValue value)
{
    return guarded (
        [&]() -> tresult
        {
            if (id == kBypassParamId)
            {
                hostBypassed.store (value >= 0.5, std::memory_order_relaxed);
                return kResultOk;
            }
            IParam* param = id < 65536 ? GetParam (static_cast<int> (id)) : nullptr;
            if (param == nullptr)
            {
                return kInvalidArgument;
            }
            const int index = static_cast<int> (id);
            param->SetNormalized (value);
            OnParamChange (index, kHost, -1);
            pendingUI[id].store (false, std::memory_order_relaxed);
            if (mParamToUIFunc && GetUI() != nullptr)
            {
                mParamToUIFunc (index, param->GetNormalized());
            }
            OnParamChangeUI (index, kHost);
            return kResultOk;
        });
}

tresult PLUGIN_API IPlugVST3::setComponentHandler (IComponentHandler* handler)
{
    if (handler != nullptr)
    {
        handler->addRef();
    }
    if (auto* previous = componentHandler.exchange (handler, std::memory_order_acq_rel))
    {
        previous->release();
    }
    return kResultOk;
}

IPlugView* PLUGIN_API IPlugVST3::createView (FIDString name)
{
    return guardedValue<IPlugView*> (nullptr,
                                     [&]() -> IPlugView*
                                     {
                                         if (name == nullptr ||
                                             std::strcmp (name, ViewType::kEditor) != 0)
                                         {
                                             return nullptr;
                                         }
                                         FlushParamChangesToUI();
                                         return CreateEditorView();
                                     });
}
} // namespace iplug
