#pragma once

// Shared fixture of the control tests: a plug-in with the six parameters of the product, a
// graphics context at scale 2 with the editor's fonts, a manual clock, and helpers that read
// pixels by colour role and drive the mouse and keys.

#include "platform/iplug/IEditorDelegate.h"
#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "source/design/Design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace lumenfold::test
{
using namespace iplug::igraphics;
using qm::design::color::Palette;
using qm::design::color::Purpose;

/** Parameters 0 "drive", 1 "threshold", 2 "normalize", 3 "compensate" (dB, steps of 0.01),
 *  4 "Sr1:preserve" and 5 "Sr1:saturate" (percent, steps of 0.1) as the plug-in declares
 *  them, and 6 "steps" (integer 0 to 4); counts host edits. */
class TestPlugin : public iplug::IEditorDelegate
{
public:
    TestPlugin()
        : IEditorDelegate (7)
    {
        GetParam (0)->InitGain ("drive", 0.0, -10.0, 20.0, 0.01);
        GetParam (1)->InitGain ("threshold", -1.0, -20.0, 0.0, 0.01);
        GetParam (2)->InitGain ("normalize", -1.0, -20.0, 0.0, 0.01);
        GetParam (3)->InitGain ("compensate", 0.0, -10.0, 20.0, 0.01);
        GetParam (4)->InitDouble ("Sr1:preserve", 50.0, 0.0, 100.0, 0.1, "%");
        GetParam (5)->InitDouble ("Sr1:saturate", 0.0, 0.0, 100.0, 0.1, "%");
        GetParam (6)->InitInt ("steps", 0, 0, 4);
    }
    double value (int idx) const { return GetParam (idx)->Value(); }

    int edits = 0;

protected:
    void InformHostOfParamChange (int, double) override { ++edits; }
};

/** Records every string drawn with its rectangle and colour. */
class RecordingGraphics : public IGraphicsCairo
{
public:
    using IGraphicsCairo::IGraphicsCairo;
    struct Drawn
    {
        std::string str;
        IRECT bounds;
        IColor color;
    };
    void DrawText (const IText& text, const char* str, const IRECT& bounds,
                   const IBlend* blend) override
    {
        texts.push_back ({str ? str : "", bounds, text.mFGColor});
        IGraphicsCairo::DrawText (text, str, bounds, blend);
    }
    /** The last drawn text equal to str, or null. */
    const Drawn* find (const std::string& str) const
    {
        for (auto it = texts.rbegin(); it != texts.rend(); ++it)
            if (it->str == str)
                return &*it;
        return nullptr;
    }
    std::vector<Drawn> texts;
};

inline int colorDistance (const IColor& a, const IColor& b)
{
    return std::max (
        {std::abs (a.A - b.A), std::abs (a.R - b.R), std::abs (a.G - b.G), std::abs (a.B - b.B)});
}

/** a over b with weight t of a (what a fill of opacity t leaves on b). */
inline IColor mix (const IColor& a, const IColor& b, float t)
{
    return IColor::LinearInterpolateBetween (b, a, t);
}

struct ControlFixture : ::testing::Test
{
    static constexpr float scale = 2.f;

    TestPlugin plugin;
    RecordingGraphics g{plugin, 1040, 480, 60, scale};
    double nowMs = 0.0;
    Palette palette = qm::design::color::DefaultColors;

    ControlFixture()
    {
        g.SetClock ([this] { return nowMs; });
        g.AddResourcePath (LUMENFOLD_TEST_RESOURCES);
        for (const char* font : {"Abel-Regular", "Roboto-Regular", "Montserrat-Medium"})
            g.LoadFont (font, font);
        g.LoadFont ("forkawesome", "forkawesome-webfont");
        g.AttachPanelBackground (IPattern (palette.getColor (Purpose::Background)));
        g.EnableMouseOver (true);
    }

    template <typename C>
    C* attach (C* control, int tag = kNoTag)
    {
        g.AttachControl (control, tag, "ThemeGroup");
        return control;
    }
    /** Redraws everything now. */
    void redraw()
    {
        g.texts.clear();
        g.Draw (g.GetBounds());
    }
    /** Colour of the device pixel holding the point (x, y) in units. */
    IColor at (float x, float y) const
    {
        return g.GetPixel (static_cast<int> (std::floor (x * scale)),
                           static_cast<int> (std::floor (y * scale)));
    }
    IColor role (Purpose p) const { return palette.getColor (p); }
    /** The role among candidates whose colour is nearest to c. */
    Purpose nearest (const IColor& c, std::initializer_list<Purpose> candidates) const
    {
        Purpose best = *candidates.begin();
        int bestDistance = std::numeric_limits<int>::max();
        for (Purpose p : candidates)
        {
            const int d = colorDistance (c, role (p));
            if (d < bestDistance)
            {
                bestDistance = d;
                best = p;
            }
        }
        return best;
    }

    /** Press and release at one point; the clock moves on first, so it is never a double
     *  click. */
    void click (float x, float y, const IMouseMod& mod = {})
    {
        nowMs += 1000.0;
        g.OnMouseDown (x, y, mod);
        g.OnMouseUp (x, y, mod);
    }
    /** Press at (x, y), drag by dy in steps of at most one unit, release. */
    void drag (float x, float y, float dy, const IMouseMod& mod = {})
    {
        nowMs += 1000.0;
        g.OnMouseDown (x, y, mod);
        const int steps = static_cast<int> (std::ceil (std::abs (dy)));
        const float step = steps > 0 ? dy / static_cast<float> (steps) : 0.f;
        float cy = y;
        for (int i = 0; i < steps; ++i)
        {
            cy += step;
            g.OnMouseDrag (x, cy, 0.f, step, mod);
        }
        g.OnMouseUp (x, cy, mod);
    }
    bool type (const std::string& text)
    {
        bool used = true;
        for (char c : text)
        {
            IKeyPress k;
            k.utf8 = std::string (1, c);
            used = g.OnKeyDown (0.f, 0.f, k) && used;
        }
        return used;
    }
    bool key (int vk)
    {
        IKeyPress k;
        k.VK = vk;
        return g.OnKeyDown (0.f, 0.f, k);
    }
};

} // namespace lumenfold::test
