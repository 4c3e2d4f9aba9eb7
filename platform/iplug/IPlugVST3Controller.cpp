// IPlugVST3: the edit controller (parameters for the host, component handler, editor view).

#include "platform/iplug/IPlugVST3.h"

#include "platform/iplug/IPlugVST3Guard.h"
#include "platform/iplug/IPlugVST3View.h"
#include "platform/vst3/Strings.h"

#include <algorithm>
#include <cmath>

namespace iplug
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using detail::guarded;
using detail::guardedValue;

// The bypass parameter follows the plug-in's own: with 3 parameters the count is 4 and index 3 is
// the bypass.
int32 PLUGIN_API IPlugVST3::getParameterCount() { return NParams() + 1; }

tresult PLUGIN_API IPlugVST3::getParameterInfo (int32 paramIndex, ParameterInfo& info)
{
    return guarded (
        [&]() -> tresult
        {
            // An index equal to NParams() is valid and means the bypass, so only larger ones are
            // refused.
            if (paramIndex < 0 || paramIndex > NParams())
            {
                return kInvalidArgument;
            }
            info = ParameterInfo{};
            info.unitId = kRootUnitId;
            if (paramIndex == NParams())
            {
                // The id is fixed and differs from the index, so adding plug-in parameters does
                // not move the bypass for the host.
                info.id = kBypassParamId;
                toString128 ("Bypass", info.title);
                toString128 ("Bypass", info.shortTitle);
                info.stepCount = 1;
                info.defaultNormalizedValue = 0.0;
                info.flags = ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass;
                return kResultOk;
            }
            // The range check and the bypass branch leave 0 to NParams() - 1, which is why this
            // result is used without a null check, unlike the lookups by id below.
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
                // Uses the same 0.5 threshold as setParamNormalized, so the text agrees with the
                // state the value would set: 0.5 reads "on", 0.49 "off".
                toString128 (valueNormalized >= 0.5 ? "on" : "off", string);
                return kResultOk;
            }
            // The comparison comes before the cast because a ParamID is unsigned: an id above the
            // int range could turn into a negative index. A null from GetParam covers smaller ids
            // that belong to no parameter.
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
                // Text is matched exactly, so "On" is refused. Unreadable text gives kResultFalse,
                // while a null string or an unknown id gives kInvalidArgument; these paths leave
                // valueNormalized unwritten.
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
            // StringToValue yields a value in the parameter's own units, while the host expects
            // the normalized one.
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
            // The bypass has just two plain values, so 0.7 becomes 1.0 and 0.3 becomes 0.0.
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
            // The return type has no room for an error code, so the value of an unknown id passes
            // through unchanged, as in normalizedParamToPlain.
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
    // An unknown id reads as 0.0, which the host cannot tell from a real parameter at its minimum.
    return param != nullptr ? param->GetNormalized() : 0.0;
}

tresult PLUGIN_API IPlugVST3::setParamNormalized (ParamID id, ParamValue value)
{
    return guarded (
        [&]() -> tresult
        {
            if (id == kBypassParamId)
            {
                // The bypass is framework state: it is only stored here, and none of the plug-in's
                // parameter callbacks run for it.
                hostBypassed.store (value >= 0.5, std::memory_order_relaxed);
                return kResultOk;
            }
            IParam* param = id < 65536 ? GetParam (static_cast<int> (id)) : nullptr;
            if (param == nullptr)
            {
                return kInvalidArgument;
            }
            const int index = static_cast<int> (id);
            // The value is stored first so that the callbacks below find the new one in the
            // parameter. They run on the calling thread, and nothing here calls performEdit, since
            // the change came from the host.
            param->SetNormalized (value);
            OnParamChange (index, kHost, -1);
            clearParamForUI (index);
            if (mParamToUIFunc && GetUI() != nullptr)
            {
                // The editor gets the value read back from the parameter, not the argument, so it
                // shows what SetNormalized actually kept.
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
        // The new reference is taken before the old one is released: if the host passes the same
        // handler again, releasing first could drop its last reference. Null detaches the handler.
        handler->addRef();
    }
    // The exchange gives the old pointer to one caller only, so terminate or the destructor cannot
    // release the same reference again.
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
                                         // Delivers waiting automation values to OnParamChangeUI
                                         // before the new editor is created; a request for another
                                         // view type returns earlier and flushes nothing.
                                         FlushParamChangesToUI();
                                         return CreateEditorView();
                                     });
}
} // namespace iplug
