/*
 * Builds a small editor whose three controls each exercise one path: a drag that changes a
 * parameter, a click that only repaints, and a click that resizes the window. The constructor sets
 * up the parameters and stores two functions, one making the graphics and one filling it through
 * layout. When the editor opens, OnUIOpen sends the current parameter values to the controls.
 */
#include "ViewTestPlug.h"

#include "platform/iplug/igraphics/IControl.h"

#include <algorithm>

namespace viewtest
{
using namespace iplug::igraphics;

namespace
{
iplug::Config makeConfig()
{
    iplug::Config config;
    config.nParams = 2;
    config.channelIOStr = "2-2";
    config.pluginName = "ViewTestPlug";
    config.mfrName = "Quellmark Tests";
    config.plugHasUI = true;
    config.plugWidth = kWidth;
    config.plugHeight = kHeight;
    // The limits are 200..800 by 100..400, so the 600 x 300 window of scale 1.5 lies inside them.
    config.plugMinWidth = kWidth / 2;
    config.plugMaxWidth = kWidth * 2;
    config.plugMinHeight = kHeight / 2;
    config.plugMaxHeight = kHeight * 2;
    return config;
}

/** A vertical bar showing its parameter; dragging up raises it. */
class ParamBar : public IControl
{
public:
    ParamBar (const IRECT& bounds, int paramIdx)
        : IControl (bounds, paramIdx)
    {
    }
    void Draw (IGraphics& g) override
    {
        g.FillRect (kTrackColor, mRECT);
        // y grows downwards, so the fill is measured from the bottom: in kBarRect (20..180) a
        // value of 0.25 gives 180 - 160 * 0.25 = 140.
        const float top = mRECT.B - mRECT.H() * static_cast<float> (GetValue());
        g.FillRect (kFillColor, IRECT (mRECT.L, top, mRECT.R, mRECT.B));
    }
    void OnMouseDrag (float, float, float, float dY, const IMouseMod&) override
    {
        // An upward drag has a negative dY, hence the subtraction: 16 pixels up on a bar 160 high
        // adds 0.1. The clamp holds the value in 0..1 when the pointer leaves the bar.
        SetValue (std::clamp (GetValue() - static_cast<double> (dY / mRECT.H()), 0.0, 1.0));
        // true also passes the new value on to the plug-in; ColorToggle has no parameter and
        // passes false, which only repaints.
        SetDirty (true);
    }
};

/** A rectangle whose colour flips on every click. */
class ColorToggle : public IControl
{
public:
    using IControl::IControl;
    void Draw (IGraphics& g) override { g.FillRect (on ? kToggleOnColor : kToggleOffColor, mRECT); }
    void OnMouseDown (float, float, const IMouseMod&) override
    {
        on = ! on;
        SetDirty (false);
    }

private:
    bool on = false;
};

/** Switches the editor between scale 1 and 1.5, resizing the window. */
class ScaleButton : public IControl
{
public:
    using IControl::IControl;
    void Draw (IGraphics& g) override
    {
        g.FillRect (kScaleColor, mRECT);
        IText text (14.f, COLOR_WHITE, "Roboto-Regular");
        g.DrawText (text, "scale", mRECT);
    }
    void OnMouseDown (float, float, const IMouseMod&) override
    {
        IGraphics* g = GetUI();
        // Width() and Height() are the unscaled size, so repeated switching does not accumulate:
        // 400 x 200 becomes 600 x 300 and then 400 x 200 again.
        g->Resize (g->Width(), g->Height(), g->GetDrawScale() == 1.f ? 1.5f : 1.f, true);
    }
};
} // namespace

void layout (IGraphics* g)
{
    g->AttachPanelBackground (IPattern (kPanelColor));
    // The name must match the one in ScaleButton's IText.
    g->LoadFont ("Roboto-Regular", "Roboto-Regular.ttf");
    g->AttachControl (new ParamBar (kBarRect, 0));
    // The second of two quick clicks also arrives as OnMouseDown, so two clicks flip the colour
    // twice.
    g->AttachControl (new ColorToggle (kToggleRect))->SetDblAsSingleClick (true);
    g->AttachControl (new ScaleButton (kScaleRect))->SetDblAsSingleClick (true);
}

ViewTestPlug::ViewTestPlug()
    : IPlugVST3 (iplug::InstanceInfo{}, makeConfig())
{
    GetParam (0)->InitGain ("gain", 0.0, -60.0, 12.0, 0.1);
    GetParam (1)->InitDouble ("mix", 50.0, 0.0, 100.0, 0.1, "%");
    mMakeGraphicsFunc = [this] { return MakeGraphics (*this, kWidth, kHeight, 60, 1.f); };
    mLayoutFunc = [] (IGraphics* g) { layout (g); };
}
void ViewTestPlug::OnUIOpen()
{
    uiOpens.fetch_add (1);
    for (int i = 0; i < NParams(); ++i)
    {
        SendParameterValueFromDelegate (i, GetParam (i)->GetNormalized(), true);
    }
}
} // namespace viewtest
