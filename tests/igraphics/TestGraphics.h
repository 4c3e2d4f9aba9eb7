/*
 * Test doubles for both sides of a graphics context. FakeDelegate stands where the editor would,
 * answering parameter questions from a vector and logging what the interface sends. ProbeControl
 * sits inside the context and notes its draws and events as short strings. Tests drive the context
 * and then compare these logs, counts and values, which are public so that they can also be reset
 * between steps.
 */
#pragma once

// Shared fixtures of the graphics tests: a delegate with a few parameters, a manual clock and a
// control that records what reaches it.

#include "platform/iplug/igraphics/IGraphicsCairo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumenfold::test
{
using namespace iplug::igraphics;

/** Parameters 0..n-1 as plain normalised values with a display "<value> dB". */
class FakeDelegate : public IGEditorDelegate
{
public:
    // Four parameters at 0.25 to begin with. The vector's size decides which indices are valid.
    std::vector<double> values = std::vector<double> (4, 0.25);
    std::vector<std::string> log;

    // Shows the value as a rounded percentage: 0.25 gives "25", or "25 dB" with the label. An
    // unknown index gives an empty string.
    std::string GetParamDisplay (int paramIdx, bool withLabel) const override
    {
        if (! valid (paramIdx))
            return {};
        const std::string text = std::to_string (
            static_cast<int> (std::lround (values[static_cast<std::size_t> (paramIdx)] * 100.0)));
        return withLabel ? text + " dB" : text;
    }
    std::optional<double> GetParamNormalized (int paramIdx) const override
    {
        if (! valid (paramIdx))
            return {};
        return values[static_cast<std::size_t> (paramIdx)];
    }
    std::optional<double> GetParamDefaultNormalized (int paramIdx) const override
    {
        if (! valid (paramIdx))
            return {};
        return 0.5;
    }
    std::optional<double> ParamTextToNormalized (int paramIdx,
                                                 const std::string& text) const override
    {
        if (! valid (paramIdx))
            return {};
        try
        {
            // Reverses the display: "50" becomes 0.5, and values outside 0 to 100 are clamped.
            // std::stod stops at the first character that is not part of the number, so "50 dB"
            // works too.
            return std::clamp (std::stod (text) / 100.0, 0.0, 1.0);
        }
        catch (const std::exception&)
        {
            // std::stod throws for text without a number and for one out of range; both become an
            // empty result.
            return {};
        }
    }
    void BeginInformHostOfParamChangeFromUI (int paramIdx) override
    {
        log.push_back ("begin " + std::to_string (paramIdx));
    }
    void SendParameterValueFromUI (int paramIdx, double value) override
    {
        if (valid (paramIdx))
            values[static_cast<std::size_t> (paramIdx)] = value;
        // Logged even for an unknown index, which changes no value, so the order of begin, send
        // and end can be checked in full.
        log.push_back ("send " + std::to_string (paramIdx));
    }
    void EndInformHostOfParamChangeFromUI (int paramIdx) override
    {
        log.push_back ("end " + std::to_string (paramIdx));
    }

private:
    bool valid (int idx) const { return idx >= 0 && idx < static_cast<int> (values.size()); }
};

/** A clock the test moves by hand, milliseconds. */
struct ManualClock
{
    double nowMs = 0.0;
    // The function returned reads nowMs through this, so the clock must outlive its user and stay
    // where it is.
    IGraphics::Clock fn()
    {
        return [this] { return nowMs; };
    }
};

/** Fills its rectangle with one colour and logs the events it gets. */
class ProbeControl : public IControl
{
public:
    /** What OnKeyDown answers. */
    bool takesKeys = true;

    explicit ProbeControl (const IRECT& bounds, IColor c = COLOR_RED, int paramIdx = kNoParameter)
        : IControl (bounds, paramIdx)
        , color (c)
    {
    }
    void Draw (IGraphics& g) override
    {
        ++draws;
        // Uses the control's current rectangle and blend, so moving it or changing its weight
        // shows in the next draw.
        g.FillRect (color, mRECT, &mBlend);
    }
    void OnMouseDown (float, float, const IMouseMod& mod) override
    {
        events.push_back (mod.A ? "down+alt" : "down");
    }
    void OnMouseUp (float, float, const IMouseMod&) override { events.push_back ("up"); }
    void OnMouseDrag (float, float, float, float, const IMouseMod&) override
    {
        events.push_back ("drag");
    }
    void OnMouseDblClick (float, float, const IMouseMod&) override { events.push_back ("dbl"); }
    bool OnKeyDown (float, float, const IKeyPress& key) override
    {
        events.push_back ("key " + key.utf8);
        return takesKeys;
    }
    void OnMouseWheel (float, float, const IMouseMod&, float) override
    {
        events.push_back ("wheel");
    }
    void OnMouseOver (float x, float y, const IMouseMod& mod) override
    {
        events.push_back ("over");
        // The base class still handles the event after it is logged, so its own hover behaviour is
        // kept.
        IControl::OnMouseOver (x, y, mod);
    }
    void OnMouseOut() override
    {
        events.push_back ("out");
        IControl::OnMouseOut();
    }
    void OnTextEntryCompletion (const char* str, int) override
    {
        events.push_back (std::string ("text ") + str);
    }
    void OnPopupMenuSelection (IPopupMenu* menu, int) override
    {
        // A null menu is logged as "menu none"; otherwise the index of the chosen item is logged.
        events.push_back (menu ? "menu " + std::to_string (menu->GetChosenItemIdx())
                               : std::string ("menu none"));
    }

    IColor color;
    int draws = 0;
    std::vector<std::string> events;
};

/** The folder the build collects fonts and the logo into. */
inline std::string resourcesDir() { return LUMENFOLD_TEST_RESOURCES; }

} // namespace lumenfold::test
