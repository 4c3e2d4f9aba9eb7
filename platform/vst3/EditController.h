#pragma once

// IEditController, IEditController2 and IComponentHandler: parameters, editor and host callbacks.

#include "platform/vst3/BStream.h"
#include "platform/vst3/ParameterChanges.h"
#include "platform/vst3/PluginBase.h"

namespace Steinberg
{
class IPlugView;
}

namespace Steinberg::Vst
{
using UnitID = int32;
using KnobMode = int32;

/** Root unit id. */
constexpr UnitID kRootUnitId = 0;

/** Description of one parameter (IEditController::getParameterInfo). */
struct ParameterInfo
{
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    /** 0 = continuous, 1 = toggle, n = n + 1 discrete states. */
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;

    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16
    };
};

/** Flags of IComponentHandler::restartComponent. */
enum RestartFlags : int32
{
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
    kKeyswitchChanged = 1 << 10
};

enum KnobModes : KnobMode
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2
};

/** Host callbacks of the edit controller (host-owned; main thread). */
class IComponentHandler : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Starts a user edit of id. */
    virtual tresult PLUGIN_API beginEdit (ParamID id) = 0;
    /** Reports a new normalised value of id during an edit. */
    virtual tresult PLUGIN_API performEdit (ParamID id, ParamValue valueNormalized) = 0;
    /** Ends a user edit of id. */
    virtual tresult PLUGIN_API endEdit (ParamID id) = 0;
    /** Asks the host to re-read what flags (RestartFlags) name. */
    virtual tresult PLUGIN_API restartComponent (int32 flags) = 0;

    SMTG_DECLARE_IID (0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
    ~IComponentHandler() = default;
};

/** The edit controller: parameters, controller state and editor. */
class IEditController : public IPluginBase
{
public:
    using BaseInterface = IPluginBase;

    /** Receives the component's state (as written by IComponent::getState). */
    virtual tresult PLUGIN_API setComponentState (IBStream* state) = 0;
    /** Restores the controller's own state. */
    virtual tresult PLUGIN_API setState (IBStream* state) = 0;
    /** Writes the controller's own state. */
    virtual tresult PLUGIN_API getState (IBStream* state) = 0;
    /** Number of parameters. */
    virtual int32 PLUGIN_API getParameterCount() = 0;
    /** Information about parameter paramIndex (0..count-1). */
    virtual tresult PLUGIN_API getParameterInfo (int32 paramIndex, ParameterInfo& info) = 0;
    /** Display text of a normalised value. */
    virtual tresult PLUGIN_API getParamStringByValue (ParamID id, ParamValue valueNormalized,
                                                      String128 string) = 0;
    /** Normalised value of a display text. */
    virtual tresult PLUGIN_API getParamValueByString (ParamID id, TChar* string,
                                                      ParamValue& valueNormalized) = 0;
    /** Plain value of a normalised one. */
    virtual ParamValue PLUGIN_API normalizedParamToPlain (ParamID id,
                                                          ParamValue valueNormalized) = 0;
    /** Normalised value of a plain one. */
    virtual ParamValue PLUGIN_API plainParamToNormalized (ParamID id, ParamValue plainValue) = 0;
    /** Current normalised value. */
    virtual ParamValue PLUGIN_API getParamNormalized (ParamID id) = 0;
    /** Sets the normalised value from the host (no performEdit back). */
    virtual tresult PLUGIN_API setParamNormalized (ParamID id, ParamValue value) = 0;
    /** Receives the host's component handler (may be null). */
    virtual tresult PLUGIN_API setComponentHandler (IComponentHandler* handler) = 0;
    /** Creates the view named name ("editor"), or null. */
    virtual IPlugView* PLUGIN_API createView (FIDString name) = 0;

    SMTG_DECLARE_IID (0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
    ~IEditController() = default;
};

/** Optional controller extension: knob mode, help and about box. */
class IEditController2 : public FUnknown
{
public:
    using BaseInterface = FUnknown;

    /** Sets the knob mode (KnobModes). */
    virtual tresult PLUGIN_API setKnobMode (KnobMode mode) = 0;
    /** Opens the help (onlyCheck: only tells whether it exists). */
    virtual tresult PLUGIN_API openHelp (TBool onlyCheck) = 0;
    /** Opens the about box (onlyCheck: only tells whether it exists). */
    virtual tresult PLUGIN_API openAboutBox (TBool onlyCheck) = 0;

    SMTG_DECLARE_IID (0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

protected:
    ~IEditController2() = default;
};

/** View type of the editor (IEditController::createView). */
namespace ViewType
{
constexpr CString kEditor = "editor";
}

static_assert (sizeof (ParameterInfo) == 792);
} // namespace Steinberg::Vst
