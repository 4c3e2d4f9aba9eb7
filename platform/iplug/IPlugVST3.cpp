/*
 * Builds and tears down the framework side of a plug-in, passes its edits and latency changes to
 * the host, and answers the host's bus, initialisation and activation calls. The constructor
 * reduces the configuration to channel counts, a latency and pointer arrays; the bus queries and
 * the default processing then rest on those counts. Calls back to the host go through one atomic
 * handler pointer and do nothing while it is null. A new latency or an activation leaves work for
 * the audio thread to pick up instead of touching the bypass delay in use.
 */
#include "platform/iplug/IPlugVST3.h"

#include "platform/iplug/IPlugVST3Guard.h"
#include "platform/vst3/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace iplug
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using detail::guarded;

namespace
{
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
    // strtol leaves end on the first character it did not read. For "1-2" that is the dash, and
    // reading from end + 1 keeps it from being taken as a minus sign; "2" alone leaves out at 0.
    if (end != nullptr && *end == '-')
    {
        out = static_cast<int> (std::strtol (end + 1, nullptr, 10));
    }
    in = std::clamp (in, 0, 2);
    // Both counts end up between 0 and 2, so "8-8" becomes 2 in and 2 out.
    out = std::clamp (out, 0, 2);
}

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
    // Both arrays get the larger count, so one channel index is valid in either: "1-2" gives two
    // entries each. The minimum of 1 keeps them non-empty when both counts are 0.
    const int pointerCount = std::max ({inChannels, outChannels, 1});
    inputPointers.assign (static_cast<std::size_t> (pointerCount), nullptr);
    outputPointers.assign (static_cast<std::size_t> (pointerCount), nullptr);
}

IPlugVST3::~IPlugVST3()
{
    // A waiting delay is owned through a raw pointer and must be deleted here; the one in use is
    // freed by its unique_ptr.
    delete pendingBypassDelay.exchange (nullptr);
    freeRetiredBypassDelays();
    // Gives back the reference taken in setComponentHandler, unless terminate has already done so
    // and left null.
    if (auto* handler = componentHandler.exchange (nullptr))
    {
        handler->release();
    }
}

// ---- Plug-in side ----------------------------------------------------------------------------

void IPlugVST3::ProcessBlock (sample** inputs, sample** outputs, int nFrames)
{
    // Output channels without a matching input are filled with silence: with 1 in and 2 out, the
    // second output gets 0.0 and inputs[1] is not read.
    for (int c = 0; c < outChannels; ++c)
    {
        for (int i = 0; i < nFrames; ++i)
        {
            outputs[c][i] = c < inChannels ? inputs[c][i] : 0.0;
        }
    }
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
    // exchange stores the new value and returns the old one in a single step, so an unchanged
    // latency ends here without a host restart; -5 counts as unchanged when the latency was 0.
    if (latency.exchange (samples, std::memory_order_relaxed) == samples)
    {
        return;
    }
    // Before set-up the block size is 0 and set-up itself will build the delay. Afterwards the new
    // delay is handed over before the host is told, so the change is prepared when the host reacts
    // to the restart.
    if (GetBlockSize() > 0)
    {
        handOverBypassDelay();
    }
    restartComponent (kLatencyChanged);
}

void IPlugVST3::BeginInformHostOfParamChangeFromUI (int paramIdx)
{
    // The parameter index doubles as the host's id, as in getParameterInfo; an index without a
    // parameter sends nothing.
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
            // Mirrors the count in initialize: after two initialisations the first terminate only
            // lowers it to 1 and the second drops the handler. A surplus terminate finds 0 and
            // changes nothing.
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
    // There is at most one bus per direction, and none for a side with 0 channels. getBusInfo and
    // activateBus check against this count, so 0 is the only index they can accept.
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
            // Deactivation requests no clearing, and neither does an activation before set-up;
            // OnActivate runs either way.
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

// ---- IAudioProcessor -------------------------------------------------------------------------

// ---- IEditController ------------------------------------------------------------------------

} // namespace iplug
