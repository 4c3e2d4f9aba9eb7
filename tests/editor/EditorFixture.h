#pragma once

// Shared fixture of the editor tests: a plug-in instance with a temporary home, processing at
// 48 kHz, its editor opened offscreen on a manual clock; helpers for controls by tag, clicks
// and pixels.

#include "platform/iplug/igraphics/IGraphics.h"
#include "src/ControlTag.h"
#include "src/Lumenfold.h"
#include "tests/state/TempHome.h"
#include "tools/lumenfold-snapshot/OffscreenEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace lumenfold::test
{
using iplug::igraphics::IColor;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IRECT;
using lumenfold::snapshot::Look;
using lumenfold::snapshot::OffscreenEditor;
using qm::ControlTag;

/** The largest difference of the three colour channels. */
inline int colorDistance (IColor const& a, IColor const& b)
{
    return std::max ({std::abs (a.R - b.R), std::abs (a.G - b.G), std::abs (a.B - b.B)});
}

class EditorTest : public ::testing::Test
{
protected:
    /** Opens the editor on an instance showing `look`, and runs its first frame. */
    void open (Look const& look = {}, double sampleRate = 48000.0)
    {
        editor.reset();
        editor = std::make_unique<OffscreenEditor> (look, LUMENFOLD_DEFAULT_RESOURCES, sampleRate);
        editor->frame();
    }
    qm::Lumenfold& plugin() { return editor->plugin(); }
    IGraphics& g() { return editor->graphics(); }
    qm::state::State& state() { return plugin().getState(); }

    /** The control attached under tag, viewed as C (null when missing or of another class). */
    template <class C = iplug::igraphics::IControl>
    C* tagged (ControlTag tag)
    {
        return dynamic_cast<C*> (g().GetControlWithTag (qm::tagOf (tag)));
    }

    /** A press and release at (x, y) units, then as many frames as `frames`. */
    void click (float x, float y, bool alt = false, int frames = 1)
    {
        IMouseMod mod;
        mod.L = true;
        mod.A = alt;
        g().OnMouseDown (x, y, mod);
        g().OnMouseUp (x, y, mod);
        for (int i = 0; i < frames; ++i)
            editor->frame();
    }
    /** Runs frames for ms milliseconds of the editor's clock (fades take 150 ms). */
    void wait (double ms)
    {
        for (double t = 0.0; t < ms; t += OffscreenEditor::FrameMs)
            editor->frame();
    }
    /** The colour of the device pixel under the unit point (x, y). */
    IColor pixel (float x, float y)
    {
        float const s = g().GetDrawScale();
        return g().GetPixel (static_cast<int> (x * s), static_cast<int> (y * s));
    }
    /** True when some device pixel of r (units) lies within tolerance of colour c. */
    bool anyPixel (IRECT const& r, IColor const& c, int tolerance = 8)
    {
        float const s = g().GetDrawScale();
        for (int y = static_cast<int> (r.T * s); y < static_cast<int> (r.B * s); ++y)
            for (int x = static_cast<int> (r.L * s); x < static_cast<int> (r.R * s); ++x)
                if (colorDistance (g().GetPixel (x, y), c) <= tolerance)
                    return true;
        return false;
    }

    qm::test::TempHome home;
    std::unique_ptr<OffscreenEditor> editor;
};
} // namespace lumenfold::test
