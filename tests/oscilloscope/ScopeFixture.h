#pragma once

// Shared fixtures of the oscilloscope tests: a Cairo context that records every stroke and text
// as it draws, and the editor's three oscilloscopes with their layers and opening settings.

#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "source/control/DisplayInterface.h"
#include "source/control/oscilloscope/Oscilloscopes.h"
#include "source/design/Styles.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace scopetest
{
using namespace iplug::igraphics;
using namespace qm::control;
using qm::design::color::Purpose;

/** Frames a scope feed holds: 2.9 s at 192000 Hz, rounded up. */
inline constexpr std::size_t ScopeFeedFrames = 556800;
inline constexpr double ScopeRate = 192000.0;

/** One stroked path: its colour and its subpaths (each a list of points, units). */
struct Stroke
{
    IColor color;
    std::vector<std::vector<std::pair<float, float>>> subpaths;

    /** A straight line from (x1, y1) to (x2, y2). */
    bool isLine (float x1, float y1, float x2, float y2, float tolerance = 0.001f) const
    {
        if (subpaths.size() != 1 || subpaths[0].size() != 2)
            return false;
        auto const& p = subpaths[0];
        return std::abs (p[0].first - x1) <= tolerance &&
               std::abs (p[0].second - y1) <= tolerance &&
               std::abs (p[1].first - x2) <= tolerance && std::abs (p[1].second - y2) <= tolerance;
    }
};

/** One text drawn. */
struct Text
{
    std::string str;
    IRECT bounds;
    IText style;
};

/** Draws like the editor's context and records the strokes and texts. */
class RecordingGraphics : public IGraphicsCairo
{
public:
    using IGraphicsCairo::IGraphicsCairo;

    void PathClear() override
    {
        path.clear();
        IGraphicsCairo::PathClear();
    }
    void PathMoveTo (float x, float y) override
    {
        path.push_back ({{x, y}});
        IGraphicsCairo::PathMoveTo (x, y);
    }
    void PathLineTo (float x, float y) override
    {
        if (path.empty())
            path.emplace_back();
        path.back().emplace_back (x, y);
        IGraphicsCairo::PathLineTo (x, y);
    }
    void PathFill (const IPattern& pattern, const IFillOptions& options,
                   const IBlend* blend) override
    {
        path.clear();
        IGraphicsCairo::PathFill (pattern, options, blend);
    }
    void PathStroke (const IPattern& pattern, float thickness, const IStrokeOptions& options,
                     const IBlend* blend) override
    {
        strokes.push_back ({pattern.GetFirstColor(), path});
        path.clear();
        IGraphicsCairo::PathStroke (pattern, thickness, options, blend);
    }
    void DrawText (const IText& text, const char* str, const IRECT& bounds,
                   const IBlend* blend) override
    {
        texts.push_back ({str ? str : "", bounds, text});
        IGraphicsCairo::DrawText (text, str, bounds, blend);
    }

    void forget()
    {
        strokes.clear();
        texts.clear();
    }
    /** Strokes in colour c whose points all lie in r. */
    std::vector<Stroke> strokesIn (IColor const& c, IRECT const& r) const
    {
        std::vector<Stroke> found;
        for (auto const& s : strokes)
        {
            if (s.color != c)
                continue;
            bool inside = true;
            for (auto const& sub : s.subpaths)
                for (auto const& [x, y] : sub)
                    inside = inside && x >= r.L - 0.01f && x <= r.R + 0.01f && y >= r.T - 0.01f &&
                             y <= r.B + 0.01f;
            if (inside)
                found.push_back (s);
        }
        return found;
    }
    /** Texts drawn with str. */
    std::vector<Text> textsOf (std::string const& str) const
    {
        std::vector<Text> found;
        for (auto const& t : texts)
            if (t.str == str)
                found.push_back (t);
        return found;
    }

    std::vector<Stroke> strokes;
    std::vector<Text> texts;

private:
    std::vector<std::vector<std::pair<float, float>>> path;
};

/** The rectangles of the editor's scopes at the default width. */
inline const IRECT InputRect (80.f, 96.f, 512.f, 352.f);
inline const IRECT ReductionRect (528.f, 96.f, 960.f, 176.f);
inline const IRECT OutputRect (528.f, 192.f, 960.f, 352.f);

/** The editor's grid time step: a fifth of 2.8 s. */
inline constexpr double TimeStep = 2.8 / 5.0;

/** Adds the editor's layers to scope: grid (key 0), traces (1), label (2). */
template <std::uint8_t N>
void addEditorLayers (Oscilloscope<N>& scope, double ampStep, std::string const& label)
{
    scope.addComponent (0, std::make_unique<OscilloscopeGrid<N>> (scope, TimeStep, ampStep));
    scope.addComponent (1, std::make_unique<SignalDrawer<N>> (scope));
    scope.addComponent (2, std::make_unique<ScopeLabel> (label, 96.f, 0.f));
}

/** Offers count frames of f (frame index -> frame) into feed. */
template <std::uint8_t N, typename F>
void offerFrames (DisplayInterface<N>& feed, std::size_t count, F&& f)
{
    for (std::size_t i = 0; i < count; ++i)
        feed.offer (f (i));
}

/** The editor's three scopes on a white 1040 x 480 panel, with the ranges and modes the editor
 *  gives them when it opens; the output range is that of a 0 dB ceiling. */
struct EditorScopes
{
    IGEditorDelegate delegate;
    RecordingGraphics g;
    DisplayInterface<2> inputFeed{ScopeFeedFrames, {0.0, 0.0}};
    DisplayInterface<1> reductionFeed{ScopeFeedFrames, {1.0}};
    DisplayInterface<2> outputFeed{ScopeFeedFrames, {0.0, 0.0}};
    Oscilloscope<2>* input = nullptr;
    Oscilloscope<1>* reduction = nullptr;
    Oscilloscope<2>* output = nullptr;

    explicit EditorScopes (float scale = 1.f)
        : g (delegate, 1040, 480, 60, scale)
    {
        g.AddResourcePath (LUMENFOLD_TEST_RESOURCES);
        g.LoadFont ("Abel-Regular", "Abel-Regular");
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
        auto const& style = qm::design::OscilloscopeStyle;
        input = static_cast<Oscilloscope<2>*> (g.AttachControl (
            new Oscilloscope<2> (InputRect, inputFeed, ScopeRate, 2.8, 2.8, style)));
        reduction = static_cast<Oscilloscope<1>*> (g.AttachControl (
            new Oscilloscope<1> (ReductionRect, reductionFeed, ScopeRate, 2.8, 2.8, style)));
        output = static_cast<Oscilloscope<2>*> (g.AttachControl (
            new Oscilloscope<2> (OutputRect, outputFeed, ScopeRate, 2.8, 2.8, style)));
        addEditorLayers (*input, 3.0, "Input");
        addEditorLayers (*reduction, 1.0, "G.R.");
        addEditorLayers (*output, 3.0, "Output");
        input->settings.absolute = true;
        input->settings.rangeMin = 0.1;
        input->settings.rangeMax = 1.0;
        reduction->settings.rangeMin = 1.0;
        reduction->settings.rangeMax = 2.51188643150958;
        reduction->settings.absolute = true;
        reduction->settings.flip = true;
        output->settings.rangeMin = -1.1220184543019633;
        output->settings.rangeMax = 1.1220184543019633;
    }

    /** Draws one frame and records only what it drew. */
    void frame()
    {
        g.forget();
        g.OnFrame();
    }
    /** Palette colours of the default style. */
    static IColor colour (Purpose p) { return qm::design::OscilloscopeStyle.colors.getColor (p); }
    IColor pixel (float x, float y) const
    {
        auto const s = g.GetDrawScale();
        return g.GetPixel (static_cast<int> (x * s), static_cast<int> (y * s));
    }
};
} // namespace scopetest
