#pragma once

// Header only: includes the plug-in layer's IEditorDelegate, so a target using it links
// platform::iplug; the graphics library itself does not.

#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/IParam.h"
#include "platform/iplug/igraphics/IGEditorDelegate.h"
#include "platform/iplug/igraphics/IGraphics.h"
#include "platform/iplug/igraphics/IGraphicsCairo.h"

#include <memory>

namespace iplug::igraphics
{

/** Serves a graphics context from a plug-in's iplug::IEditorDelegate: parameters, display
 *  texts, text conversion and the UI-to-host path; Connect routes the plug-in's values to the
 *  controls. The delegate must outlive the bridge. [main thread] */
class IEditorDelegateBridge : public IGEditorDelegate
{
public:
    explicit IEditorDelegateBridge (iplug::IEditorDelegate& plugin)
        : plugin (plugin)
    {
    }

    const IParam* GetParam (int paramIdx) const override { return plugin.GetParam (paramIdx); }

    std::string GetParamDisplay (int paramIdx, bool withLabel) const override
    {
        std::string display;
        if (const IParam* p = plugin.GetParam (paramIdx))
        {
            if (withLabel)
                p->GetDisplayWithLabel (display, true);
            else
                p->GetDisplay (display, true);
        }
        return display;
    }

    std::optional<double> GetParamNormalized (int paramIdx) const override
    {
        if (const IParam* p = plugin.GetParam (paramIdx))
            return p->GetNormalized();
        return {};
    }

    std::optional<double> GetParamDefaultNormalized (int paramIdx) const override
    {
        if (const IParam* p = plugin.GetParam (paramIdx))
            return p->GetDefault (true);
        return {};
    }

    std::optional<double> ParamTextToNormalized (int paramIdx,
                                                 const std::string& text) const override
    {
        const IParam* p = plugin.GetParam (paramIdx);
        double value = 0.0;
        if (! p || ! p->StringToValue (text, value))
            return {};
        return p->ToNormalized (p->Constrain (value));
    }

    void BeginInformHostOfParamChangeFromUI (int paramIdx) override
    {
        plugin.BeginInformHostOfParamChangeFromUI (paramIdx);
    }
    void SendParameterValueFromUI (int paramIdx, double normalizedValue) override
    {
        plugin.SendParameterValueFromUI (paramIdx, normalizedValue);
    }
    void EndInformHostOfParamChangeFromUI (int paramIdx) override
    {
        plugin.EndInformHostOfParamChangeFromUI (paramIdx);
    }

    /** Routes the plug-in's parameter values to graphics' controls, and registers graphics as
     *  the plug-in's open editor; Disconnect undoes both. */
    void Connect (IGraphics& graphics)
    {
        plugin.mParamToUIFunc = [&graphics] (int paramIdx, double normalized)
        { graphics.SendParameterValueFromDelegate (paramIdx, normalized); };
        plugin.SetUI (&graphics);
    }
    void Disconnect()
    {
        plugin.SetUI (nullptr);
        plugin.mParamToUIFunc = nullptr;
    }

private:
    iplug::IEditorDelegate& plugin;
};

namespace detail
{
/** Holds the bridge so that it is built before, and destroyed after, the graphics base. */
struct BridgeHolder
{
    IEditorDelegateBridge bridge;
};

/** A graphics context that serves a plug-in through its own bridge, connected while it
 *  lives. */
class PluginGraphics : private BridgeHolder, public IGraphicsCairo
{
public:
    PluginGraphics (iplug::IEditorDelegate& plugin, int width, int height, int fps, float scale)
        : BridgeHolder{IEditorDelegateBridge (plugin)}
        , IGraphicsCairo (bridge, width, height, fps, scale)
    {
        bridge.Connect (*this);
    }
    ~PluginGraphics() override { bridge.Disconnect(); }
};
} // namespace detail

/** The graphics context of a plug-in's editor window (Cairo renderer), connected to plugin
 *  while it lives: controls reach the plug-in's parameters and the plug-in's values reach the
 *  controls. plugin must outlive it. */
inline std::unique_ptr<IGraphics> MakeGraphics (iplug::IEditorDelegate& plugin, int width,
                                                int height, int fps = 60, float scale = 1.f)
{
    return std::make_unique<detail::PluginGraphics> (plugin, width, height, fps, scale);
}

} // namespace iplug::igraphics
