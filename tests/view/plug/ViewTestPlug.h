#pragma once

// A plug-in with a small editor for the tests of the editor window: a parameter bar that a
// vertical drag moves, a colour toggle that a click flips, and a button that switches the
// editor's scale between 1 and 1.5.

#include "platform/iplug/IPlugVST3.h"
#include "platform/iplug/igraphics/IGraphics.h"

#include <atomic>

namespace viewtest
{
using iplug::igraphics::IColor;
using iplug::igraphics::IRECT;

constexpr int kWidth = 400;
constexpr int kHeight = 200;
/** The bar of parameter 0 ("gain"). */
constexpr IRECT kBarRect (20.f, 20.f, 120.f, 180.f);
/** The colour toggle. */
constexpr IRECT kToggleRect (160.f, 20.f, 260.f, 180.f);
/** The scale button. */
constexpr IRECT kScaleRect (300.f, 20.f, 380.f, 100.f);

const IColor kPanelColor (255, 40, 44, 52);
const IColor kTrackColor (255, 70, 70, 80);
const IColor kFillColor (255, 240, 160, 40);
const IColor kToggleOffColor (255, 200, 40, 40);
const IColor kToggleOnColor (255, 40, 200, 90);
const IColor kScaleColor (255, 90, 120, 230);

/** Builds the editor into g (the layout function). */
void layout (iplug::igraphics::IGraphics* g);

/** Two parameters ("gain" -60..12 dB, "mix" 0..100 %), a 400 x 200 editor. */
class ViewTestPlug : public iplug::IPlugVST3
{
public:
    ViewTestPlug();

    /** Shows every parameter's value, as a plug-in does when its editor opens. */
    void OnUIOpen() override;
    void OnUIClose() override { uiCloses.fetch_add (1); }

    std::atomic<int> uiOpens{0};
    std::atomic<int> uiCloses{0};
};
} // namespace viewtest
