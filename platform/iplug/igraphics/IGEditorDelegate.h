#pragma once

#include <optional>
#include <string>

namespace iplug
{
class IParam;
}

namespace iplug::igraphics
{

/** What the graphics layer needs from the plug-in that owns the editor: parameter lookup, text
 *  conversion and the UI-to-host parameter path. The plug-in implements it; every default
 *  stands for "no such parameter". All calls come from the main thread. */
class IGEditorDelegate
{
public:
    virtual ~IGEditorDelegate() = default;

    /** Parameter paramIdx, or null when there is none. */
    virtual const IParam* GetParam (int /*paramIdx*/) const { return nullptr; }
    /** Display text of parameter paramIdx, followed by its unit label when withLabel; empty
     *  when there is no such parameter. */
    virtual std::string GetParamDisplay (int /*paramIdx*/, bool /*withLabel*/) const { return {}; }
    /** Current normalised value (0..1) of parameter paramIdx, or nullopt when there is none. */
    virtual std::optional<double> GetParamNormalized (int /*paramIdx*/) const { return {}; }
    /** Default normalised value (0..1) of parameter paramIdx, or nullopt when there is none. */
    virtual std::optional<double> GetParamDefaultNormalized (int /*paramIdx*/) const { return {}; }
    /** Normalised value (0..1, clamped to range and step) of typed text for parameter
     *  paramIdx, or nullopt when the parameter does not exist or the text is no number. */
    virtual std::optional<double> ParamTextToNormalized (int /*paramIdx*/,
                                                         const std::string& /*text*/) const
    {
        return {};
    }

    /** Start of a user gesture on parameter paramIdx (mouse down on a linked control). */
    virtual void BeginInformHostOfParamChangeFromUI (int /*paramIdx*/) {}
    /** A new normalised value (0..1) for parameter paramIdx from the editor. */
    virtual void SendParameterValueFromUI (int /*paramIdx*/, double /*normalizedValue*/) {}
    /** End of a user gesture on parameter paramIdx (mouse up). */
    virtual void EndInformHostOfParamChangeFromUI (int /*paramIdx*/) {}
};

} // namespace iplug::igraphics
