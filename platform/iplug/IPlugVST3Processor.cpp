// IPlugVST3: the audio processor, and the block adapter that turns the host's process calls
// into ProcessBlock calls (conversion, splitting, automation, host bypass).

#include "platform/iplug/IPlugVST3.h"

#include "platform/iplug/IPlugVST3Guard.h"
#include "platform/cpu/DenormalStopper.h"

#include <algorithm>
#include <cmath>

namespace iplug
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using detail::guarded;
using detail::guardedValue;

namespace
{
// Any channel count other than 1 or 2 maps to kEmpty, so the bus methods below compare and report
// just these three values.
SpeakerArrangement arrangementOf (int channels) noexcept
{
    return channels == 2 ? SpeakerArr::kStereo
                         : (channels == 1 ? SpeakerArr::kMono : SpeakerArr::kEmpty);
}

constexpr int kStateReadSize = 4096;
} // namespace

// The layout is fixed by inChannels and outChannels: a proposal is compared with it and nothing is
// stored. With 0 inputs and 2 outputs, the accepted proposal is numIns 0, numOuts 1 and kStereo in
// outputs[0].
tresult PLUGIN_API IPlugVST3::setBusArrangements (SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts)
{
    const int32 wantIns = inChannels > 0 ? 1 : 0;
    const int32 wantOuts = outChannels > 0 ? 1 : 0;
    // Counts and null arrays are checked first because the next test reads element 0 of each array
    // whose count is above zero.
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
            // The negated comparison also rejects a NaN rate, for which every ordered comparison
            // is false; isfinite then rejects infinity.
            if (setup.maxSamplesPerBlock <= 0 || ! (setup.sampleRate > 0.0) ||
                ! std::isfinite (setup.sampleRate) ||
                (setup.symbolicSampleSize != kSample32 && setup.symbolicSampleSize != kSample64))
            {
                return kInvalidArgument;
            }
            // Buffers are allocated before the new block size is stored, so a failed allocation
            // leaves the old size in place. OnReset comes last and therefore runs with the new
            // rate, block size and bypass delay already set.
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
            // Only stopping resets the plug-in; a start returns kResultOk without touching
            // anything.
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
            // Applied before the sizes are examined, so a call that carries no audio, or arrives
            // before setup, still delivers its parameter changes. It happens once per call, so all
            // chunks of a split block see the same values.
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
                    // In VST3 the 32-bit and 64-bit channel arrays share a union, so testing
                    // channelBuffers32 for null covers both sample sizes.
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
            // Counts the usable leading channels of the first bus, capped at the configured
            // number. With two configured and pointers {a, null} the result is 1; with {null, b}
            // it is 0. Every channel index below the result therefore has a non-null pointer,
            // which processChunk relies on.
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
                // A set flag would tell the host that a channel is silent, so all flags are
                // cleared before audio is written.
                data.outputs[0].silenceFlags = 0;
            }
            adoptPendingBypassDelay();
            // Subnormal numbers are flushed while the block runs, conversions included; the
            // host's mode is back when process returns, also after an exception.
            const qm::cpu::DenormalStopper flushDenormals;
            // Handled after a pending delay has been adopted, so the clear reaches the delay that
            // this block will use. The exchange consumes the request, so one request clears once.
            if (bypassClearRequested.exchange (false, std::memory_order_acquire))
            {
                bypassDelay->clear();
            }
            inBlock = true;
            int offset = 0;
            // Splits blocks longer than the prepared buffers: 1000 samples with a maximum of 512
            // become chunks of 512 and 488. The test sits at the end, so a block of 0 samples
            // still makes one processChunk call with 0 frames.
            do
            {
                const int chunk = std::min (n - offset, maxFrames);
                try
                {
                    processChunk (data, offset, chunk, is64);
                }
                catch (...)
                {
                    // The flag must not stay set after a failed block; the rethrown exception is
                    // then turned into an error code by guarded.
                    inBlock = false;
                    throw;
                }
                offset += chunk;
            } while (offset < n);
            inBlock = false;
            return kResultOk;
        });
}

// Expects n to be at most GetBlockSize(), the distance between two channels in the flat stores.
// With a block size of 512, channel 1 starts at index 512, so a longer chunk would run into the
// next channel.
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
            // All unconnected inputs share this one buffer, so an input pointer must be treated as
            // read-only: a write would be heard on the other unconnected channels and in later
            // blocks.
            inputPointers[static_cast<std::size_t> (c)] = silence.data();
            continue;
        }
        if (is64)
        {
            double* in = hostIn64 (c);
            bool aliased = false;
            // Each input is compared with every connected output, not just its own channel,
            // because a host may process in place with channels crossed. Without the copy, writing
            // one output could overwrite an input that has not been read yet.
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
        // 64-bit outputs are written straight into the host's buffers. Unconnected channels, and
        // all channels of a 32-bit block, go to the store; the loop at the end converts the
        // connected 32-bit ones and the rest is discarded.
        outputPointers[static_cast<std::size_t> (c)] =
            is64 && c < connectedOut ? hostOut64 (c) : store;
    }

    if (GetHostBypassed())
    {
        bypassDelay->process (inputPointers.data(), outputPointers.data(),
                              std::min (inChannels, outChannels), n);
        // Outputs without a matching input have nothing to pass through: with one input and two
        // outputs, channel 0 carries the delayed input and channel 1 is zeroed.
        for (int c = inChannels; c < outChannels; ++c)
        {
            std::fill_n (outputPointers[static_cast<std::size_t> (c)], n, 0.0);
        }
    }
    else
    {
        // The delay receives the input in this branch too, with null in place of the outputs, so
        // it sees every chunk whether or not bypass is on.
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

// One flat allocation holds all channels back to back, while silence needs the length of a single
// channel. Pointers into the old buffers become invalid, so this must not run during a block.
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
    freeRetiredBypassDelays();
    auto delay = std::make_unique<HostBypassDelay>();
    // The delay covers only channels that exist on both sides, and its length is the latency
    // reported to the host, which keeps bypassed audio aligned with processed audio.
    delay->prepare (std::min (inChannels, outChannels), GetLatency());
    bypassDelay = std::move (delay);
}

// Replaces the delay while audio may be running. The new one is built here, placed in
// pendingBypassDelay, and picked up by adoptPendingBypassDelay at the next block; the old one
// returns through a retired slot. The audio thread thus neither allocates nor frees a delay.
void IPlugVST3::handOverBypassDelay()
{
    auto delay = std::make_unique<HostBypassDelay>();
    delay->prepare (std::min (inChannels, outChannels), GetLatency());
    // Acq-rel: publishes the built delay; a pending one the audio thread never took is ours.
    delete pendingBypassDelay.exchange (delay.release(), std::memory_order_acq_rel);
    // Emptied after publishing: the audio thread can give back at most one more delay before it
    // looks at the new one (an exchange it began before), so a slot is free to take it, and the
    // new delay never waits for a latency change that may not come.
    freeRetiredBypassDelays();
}

void IPlugVST3::freeRetiredBypassDelays() noexcept
{
    // Acquire: the audio thread's last use of a delay it gave back happened before we free it.
    for (auto& slot : retiredBypassDelays)
    {
        delete slot.exchange (nullptr, std::memory_order_acquire);
    }
}

void IPlugVST3::adoptPendingBypassDelay() noexcept
{
    // Relaxed is enough for this quick test because the pointer is not followed here; the exchange
    // further down does the synchronising.
    if (pendingBypassDelay.load (std::memory_order_relaxed) == nullptr)
    {
        return;
    }
    // Take a new delay only into a free slot, so nothing is ever dropped; only this thread fills
    // the slots, so one found empty stays empty until it does.
    std::atomic<HostBypassDelay*>* free = nullptr;
    for (auto& slot : retiredBypassDelays)
    {
        if (slot.load (std::memory_order_relaxed) == nullptr)
        {
            free = &slot;
            break;
        }
    }
    // With every slot occupied the pending delay stays where it is, and a later block tries again
    // once the slots have been emptied.
    if (free == nullptr)
    {
        return;
    }
    // Acquire: the delay's contents, built on another thread, are visible here.
    HostBypassDelay* next = pendingBypassDelay.exchange (nullptr, std::memory_order_acquire);
    // The exchange can still return null if the other thread took the pending delay back after the
    // first test; the current delay is then kept.
    if (next != nullptr)
    {
        // Release: our last use of the old delay happens before another thread frees it.
        free->store (bypassDelay.release(), std::memory_order_release);
        // The release above left bypassDelay empty, so this reset deletes nothing on the audio
        // thread.
        bypassDelay.reset (next);
    }
}

// Uses only the last point of each queue, so a ramp within one block arrives as its end value.
// That point's sample offset is handed to OnParamChange but does not split the block.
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
            // Bypass is a switch carried as a normalized value: 0.5 and above turns it on, 0.49
            // leaves it off.
            hostBypassed.store (value >= 0.5, std::memory_order_relaxed);
        }
        else if (IParam* param = GetParam (static_cast<int> (id)); param != nullptr && id < 65536)
        {
            param->SetNormalized (value);
            OnParamChange (static_cast<int> (id), kHost, offset);
            // Marks the parameter for the editor, which collects such changes on its own timer
            // tick, so no control is touched from here.
            markParamForUI (static_cast<int> (id));
        }
    }
}
} // namespace iplug
