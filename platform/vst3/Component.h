#pragma once

// IComponent: the processing component's buses, activation and state.

#include "platform/vst3/BStream.h"
#include "platform/vst3/PluginBase.h"

namespace Steinberg::Vst
{
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;

enum MediaTypes : MediaType
{
    kAudio = 0,
    kEvent = 1,
    kNumMediaTypes
};

enum BusDirections : BusDirection
{
    kInput = 0,
    kOutput = 1
};

enum BusTypes : BusType
{
    kMain = 0,
    kAux = 1
};

enum IoModes : IoMode
{
    kSimple = 0,
    kAdvanced = 1,
    kOfflineProcessing = 2
};

/** Description of one bus (IComponent::getBusInfo). */
struct BusInfo
{
    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    String128 name;
    BusType busType;
    uint32 flags;

    enum BusFlags : uint32
    {
        kDefaultActive = 1 << 0,
        kIsControlVoltage = 1 << 1
    };
};

/** A bus channel for routing queries (IComponent::getRoutingInfo). */
struct RoutingInfo
{
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

/** The processing component. */
class IComponent : public IPluginBase
{
public:
    using BaseInterface = IPluginBase;

    /** Class id of the separate edit controller; kResultFalse when there is none. */
    virtual tresult PLUGIN_API getControllerClassId (TUID classId) = 0;
    /** Sets the IoMode before activation. */
    virtual tresult PLUGIN_API setIoMode (IoMode mode) = 0;
    /** Number of buses of a media type and direction. */
    virtual int32 PLUGIN_API getBusCount (MediaType type, BusDirection dir) = 0;
    /** Information about one bus. */
    virtual tresult PLUGIN_API getBusInfo (MediaType type, BusDirection dir, int32 index,
                                           BusInfo& bus) = 0;
    /** Routing of an input channel to an output channel. */
    virtual tresult PLUGIN_API getRoutingInfo (RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    /** Activates or deactivates a bus. */
    virtual tresult PLUGIN_API activateBus (MediaType type, BusDirection dir, int32 index,
                                            TBool state) = 0;
    /** Activates (true) or deactivates (false) the component. */
    virtual tresult PLUGIN_API setActive (TBool state) = 0;
    /** Restores the component state from a stream. */
    virtual tresult PLUGIN_API setState (IBStream* state) = 0;
    /** Writes the component state to a stream. */
    virtual tresult PLUGIN_API getState (IBStream* state) = 0;

    SMTG_DECLARE_IID (0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

protected:
    ~IComponent() = default;
};

static_assert (sizeof (BusInfo) == 276);
static_assert (sizeof (RoutingInfo) == 12);
} // namespace Steinberg::Vst
