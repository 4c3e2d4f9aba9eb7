/*
 * Checks that a bridge links a plug-in's parameters to the controls of a graphics object in both
 * directions. A Plugin with a single gain parameter stands on one side and a Slider linked to it
 * on the other. Values pass only between Connect and Disconnect; MakeGraphics makes that link
 * itself and drops it when the graphics is destroyed.
 */
#include "platform/iplug/igraphics/IEditorDelegateBridge.h"
#include "platform/iplug/igraphics/IGraphicsCairo.h"

#include <gtest/gtest.h>

using namespace iplug::igraphics;

namespace
{
class Plugin : public iplug::IEditorDelegate
{
public:
    Plugin()
        : iplug::IEditorDelegate (1)
    {
        // The range of -24 to 0 dB fixes the normalized values below: -6 dB is 18 / 24 = 0.75, -12
        // dB is 0.5 and -18 dB is 0.25.
        GetParam (0)->InitGain ("threshold", -6.0, -24.0, 0.0, 0.01);
    }
    int uiChanges = 0;
    void OnParamChangeUI (int, iplug::EParamSource) override { ++uiChanges; }
};

class Slider : public IControl
{
public:
    using IControl::IControl;
    void Draw (IGraphics&) override {}
};
} // namespace

TEST (EditorDelegateBridge, CarriesParameterValuesBothWays)
{
    Plugin plugin;
    IEditorDelegateBridge bridge (plugin);
    IGraphicsCairo g (bridge, 100, 50);
    bridge.Connect (g);
    auto* slider = g.AttachControl (new Slider (IRECT (0, 0, 100, 50), 0));

    EXPECT_EQ (bridge.GetParamDisplay (0, true), "-6.00 dB");
    // Only parameter 0 exists, so index 5 gives empty text here and no value below.
    EXPECT_EQ (bridge.GetParamDisplay (5, true), "");
    EXPECT_DOUBLE_EQ (*bridge.GetParamDefaultNormalized (0), 0.75);
    EXPECT_FALSE (bridge.GetParamNormalized (5).has_value());

    // Typed text goes through the parameter's conversion to the plug-in.
    g.CreateTextEntry (*slider, IText(), slider->GetRECT(), "-6.00");
    g.CommitTextEntry ("-12");
    EXPECT_DOUBLE_EQ (plugin.GetParam (0)->Value(), -12.0);
    EXPECT_DOUBLE_EQ (slider->GetValue(), 0.5);
    EXPECT_FALSE (bridge.ParamTextToNormalized (0, "loud").has_value());
    EXPECT_DOUBLE_EQ (*bridge.ParamTextToNormalized (0, "+40"), 1.0) << "clamped to the range";

    // The plug-in's values reach the linked control.
    plugin.SendParameterValueFromDelegate (0, -18.0, false);
    EXPECT_DOUBLE_EQ (slider->GetValue(), 0.25);
    bridge.Disconnect();
    EXPECT_EQ (plugin.GetUI(), nullptr);
    // 0 dB would move the slider to 1.0 if it were still linked.
    plugin.SendParameterValueFromDelegate (0, 0.0, false);
    EXPECT_DOUBLE_EQ (slider->GetValue(), 0.25) << "no routing once disconnected";
}

TEST (EditorDelegateBridge, MakeGraphicsForAPluginConnectsWhileItLives)
{
    Plugin plugin;
    {
        auto g = MakeGraphics (plugin, 1040, 480, 60, 1.f);
        EXPECT_EQ (plugin.GetUI(), g.get());
        EXPECT_EQ (g->Width(), 1040);
        auto* slider = g->AttachControl (new Slider (IRECT (0, 0, 100, 50), 0));
        // With true the value is already normalized; with false, as above, it is in decibels.
        plugin.SendParameterValueFromDelegate (0, 0.5, true);
        EXPECT_DOUBLE_EQ (slider->GetValue(), 0.5);
        EXPECT_EQ (g->GetDelegate()->GetParam (0), plugin.GetParam (0));
    }
    // The graphics died with the inner scope while the plug-in lives on, so nothing may still
    // point to it.
    EXPECT_EQ (plugin.GetUI(), nullptr);
    EXPECT_FALSE (plugin.mParamToUIFunc);
}
