// The editor's three oscilloscopes rendered: grid lines, labels and traces where the layers'
// arithmetic puts them, checked on the recorded drawing calls and on the image.

#include "ScopeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace scopetest;

namespace
{
IColor const White = COLOR_WHITE;

/** The y of every horizontal grid line drawn in r, top to bottom. */
std::vector<float> gridRows (RecordingGraphics const& g, IRECT const& r)
{
    std::vector<float> rows;
    for (auto const& s : g.strokesIn (EditorScopes::colour (Purpose::Grid), r))
    {
        auto const& p = s.subpaths.at (0);
        if (p.size() == 2 && p[0].second == p[1].second)
        {
            EXPECT_TRUE (s.isLine (r.L, p[0].second, r.R, p[0].second)) << "spans the scope";
            rows.push_back (p[0].second);
        }
    }
    std::sort (rows.begin(), rows.end());
    return rows;
}

/** The x of every vertical grid line drawn in r, left to right. */
std::vector<float> gridColumns (RecordingGraphics const& g, IRECT const& r)
{
    std::vector<float> columns;
    for (auto const& s : g.strokesIn (EditorScopes::colour (Purpose::Grid), r))
    {
        auto const& p = s.subpaths.at (0);
        if (p.size() == 2 && p[0].first == p[1].first)
        {
            EXPECT_TRUE (s.isLine (p[0].first, r.T, p[0].first, r.B)) << "spans the scope";
            columns.push_back (p[0].first);
        }
    }
    std::sort (columns.begin(), columns.end());
    return columns;
}

/** Pixels that are not white in the unit rectangle r. */
int inkIn (EditorScopes const& s, IRECT const& r)
{
    auto const scale = s.g.GetDrawScale();
    int ink = 0;
    for (int y = int (r.T * scale); y < int (r.B * scale); ++y)
        for (int x = int (r.L * scale); x < int (r.R * scale); ++x)
            ink += s.g.GetPixel (x, y) != White ? 1 : 0;
    return ink;
}

/** The (min y, max y) of every point but the last of the one trace stroke of colour c in r. */
std::vector<std::pair<float, float>> traceLevels (RecordingGraphics const& g, IColor const& c,
                                                  IRECT const& r)
{
    auto const strokes = g.strokesIn (c, r);
    EXPECT_EQ (strokes.size(), 1u);
    std::vector<std::pair<float, float>> levels;
    if (strokes.empty())
        return levels;
    // Each subpath: new minimum, previous minimum, previous maximum, new maximum.
    for (auto const& sub : strokes[0].subpaths)
    {
        EXPECT_EQ (sub.size(), 4u);
        levels.emplace_back (sub[1].second, sub[2].second);
    }
    return levels;
}

void expectAllCoordinatesFinite (RecordingGraphics const& g)
{
    for (auto const& s : g.strokes)
        for (auto const& sub : s.subpaths)
            for (auto const& [x, y] : sub)
                ASSERT_TRUE (std::isfinite (x) && std::isfinite (y));
}

void expectLabels (RecordingGraphics const& g,
                   std::vector<std::pair<std::string, IRECT>> const& want)
{
    for (auto const& [text, rect] : want)
    {
        auto const found = g.textsOf (text);
        ASSERT_FALSE (found.empty()) << text;
        bool placed = false;
        for (auto const& t : found)
            placed =
                placed ||
                (std::abs (t.bounds.L - rect.L) < 0.01f && std::abs (t.bounds.T - rect.T) < 0.01f &&
                 std::abs (t.bounds.R - rect.R) < 0.01f && std::abs (t.bounds.B - rect.B) < 0.01f);
        EXPECT_TRUE (placed) << text << " at " << rect.T;
    }
}

class RenderedScopes : public ::testing::Test
{
protected:
    EditorScopes s;
};
} // namespace

TEST_F (RenderedScopes, InputGridIsAbsoluteFromMinus20To0DbWithLabelsAboveTheirLines)
{
    s.frame();
    auto const rows = gridRows (s.g, InputRect);
    std::vector<float> const want{134.4f, 172.8f, 211.2f, 249.6f, 288.f, 326.4f};
    ASSERT_EQ (rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (rows[i], want[i], 1e-3f);
    expectLabels (s.g, {{"-3.0", {82.f, 120.4f, 512.f, 134.4f}},
                        {"-6.0", {82.f, 158.8f, 512.f, 172.8f}},
                        {"-18.0", {82.f, 312.4f, 512.f, 326.4f}}});
    EXPECT_EQ (s.g.textsOf ("-21.0").size(), 0u);

    // On the image: each line is there, its label's ink above it and none just below.
    for (auto const y : want)
    {
        EXPECT_NE (s.pixel (150.f, y), White) << y;
        EXPECT_GT (inkIn (s, {84.f, y - 12.f, 120.f, y - 1.f}), 0) << y;
        EXPECT_EQ (inkIn (s, {84.f, y + 2.f, 120.f, y + 12.f}), 0) << y;
    }
}

TEST_F (RenderedScopes, TimeGridDividesTheWindowIntoFifthsWithoutTexts)
{
    s.frame();
    auto const columns = gridColumns (s.g, InputRect);
    std::vector<float> const want{166.4f, 252.8f, 339.2f, 425.6f, 512.f};
    ASSERT_EQ (columns.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (columns[i], want[i], 1e-3f);
    EXPECT_EQ (s.g.textsOf ("0.56").size(), 0u) << "the editor shows no time labels";
    EXPECT_NE (s.pixel (166.4f, 110.f), White);
    EXPECT_EQ (s.pixel (200.f, 110.f), White);
}

TEST_F (RenderedScopes, ReductionGridIsFlippedFrom0To8DbWithLabelsBelowTheirLines)
{
    s.frame();
    // 10 units per dB from the top; 7, 5, 3 and 1 dB lie closer than a label to a drawn line.
    auto const rows = gridRows (s.g, ReductionRect);
    std::vector<float> const want{116.f, 136.f, 156.f};
    ASSERT_EQ (rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (rows[i], want[i], 1e-3f);
    expectLabels (s.g, {{"6.0", {530.f, 156.f, 960.f, 170.f}},
                        {"4.0", {530.f, 136.f, 960.f, 150.f}},
                        {"2.0", {530.f, 116.f, 960.f, 130.f}}});
    for (auto const y : want)
    {
        EXPECT_GT (inkIn (s, {532.f, y + 1.f, 560.f, y + 12.f}), 0) << y;
        EXPECT_EQ (inkIn (s, {532.f, y - 6.f, 560.f, y - 1.f}), 0) << y;
    }
}

TEST_F (RenderedScopes, OutputGridIsBipolarAndLeavesOutLinesCrowdingTheCentre)
{
    s.frame();
    // +-1.122 (1 dB over a 0 dB ceiling): -3, -6, -12 and -27 dB are drawn, the lines between
    // them are closer than a label height to the previous one.
    auto const rows = gridRows (s.g, OutputRect);
    std::vector<float> const want{221.5234f, 236.2653f, 254.0902f, 268.8151f,
                                  275.1849f, 289.9098f, 307.7347f, 322.4766f};
    ASSERT_EQ (rows.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (rows[i], want[i], 1e-3f);
    expectLabels (s.g, {{"-3.0", {530.f, 207.5234f, 960.f, 221.5234f}},
                        {"-27.0", {530.f, 254.8151f, 960.f, 268.8151f}},
                        {"-3.0", {530.f, 322.4766f, 960.f, 336.4766f}},
                        {"-27.0", {530.f, 275.1849f, 960.f, 289.1849f}}});
    for (auto const& t : s.g.textsOf ("-9.0"))
        EXPECT_LT (t.bounds.L, OutputRect.L) << "only the input scope has -9 dB";
    auto const centre = s.g.strokesIn (EditorScopes::colour (Purpose::Outline), OutputRect);
    ASSERT_EQ (centre.size(), 1u);
    EXPECT_TRUE (centre[0].isLine (528.f, 272.f, 960.f, 272.f));
    EXPECT_NE (s.pixel (700.f, 272.f), White);
}

TEST_F (RenderedScopes, FrameAndLabelOfEveryScope)
{
    s.frame();
    auto const frameColour = EditorScopes::colour (Purpose::Frame);
    for (auto const& r : {InputRect, ReductionRect, OutputRect})
    {
        auto const frames = s.g.strokesIn (frameColour, r);
        ASSERT_EQ (frames.size(), 1u);
        EXPECT_EQ (frames[0].subpaths.at (0).size(), 4u) << "a closed rectangle";
    }
    auto text = EditorScopes::colour (Purpose::Text);
    text.A = 127;
    auto const labels = s.g.textsOf ("Input");
    ASSERT_EQ (labels.size(), 1u);
    EXPECT_EQ (labels[0].style.mFGColor, text);
    EXPECT_EQ (labels[0].style.mSize, 22.f);
    expectLabels (s.g, {{"Input", {176.f, 330.f, 416.f, 352.f}},
                        {"G.R.", {624.f, 154.f, 864.f, 176.f}},
                        {"Output", {624.f, 330.f, 864.f, 352.f}}});
    EXPECT_GT (inkIn (s, {176.f, 332.f, 230.f, 349.f}), 0);
}

TEST_F (RenderedScopes, SineAtMinus6DbfsDrawsItsEnvelopeAtItsLevel)
{
    auto const amplitude = std::pow (10.0, -6.0 / 20.0);
    auto const sine = [amplitude] (std::size_t i)
    {
        auto const v =
            amplitude * std::sin (2.0 * std::numbers::pi * 1000.0 * double (i) / ScopeRate);
        return DisplayInterface<2>::Frame{v, v};
    };
    offerFrames (s.inputFeed, ScopeFeedFrames, sine);
    offerFrames (s.outputFeed, ScopeFeedFrames, sine);
    s.frame();
    expectAllCoordinatesFinite (s.g);

    auto const accentStrong = EditorScopes::colour (Purpose::AccentStrong);
    auto const accent = EditorScopes::colour (Purpose::Accent);
    // Input: rectified, -6 dB of a -20..0 dB scale is 76.8 units below the top; the minimum of
    // every point is near a zero crossing, below -20 dB, so on the bottom edge.
    for (auto const& c : {accentStrong, accent})
    {
        auto const input = traceLevels (s.g, c, InputRect);
        ASSERT_EQ (input.size(), 861u);
        for (auto const& [low, high] : input)
        {
            ASSERT_NEAR (high, 172.8f, 0.05f);
            ASSERT_EQ (low, 352.f);
        }
        // Output: 0.5012 of +-1.122 over 80 units either side of the centre.
        auto const output = traceLevels (s.g, c, OutputRect);
        ASSERT_EQ (output.size(), 861u);
        for (auto const& [low, high] : output)
        {
            ASSERT_NEAR (high, 236.2653f, 0.05f);
            ASSERT_NEAR (low, 307.7347f, 0.05f);
        }
    }
    // Channel 1 is stroked over channel 0: the band between the levels is its colour.
    EXPECT_EQ (s.pixel (300.f, 200.f), accent);
    EXPECT_EQ (s.pixel (300.f, 350.f), accent);
    EXPECT_NE (s.pixel (300.f, 171.f), accent);
    EXPECT_EQ (s.pixel (700.f, 240.f), accent);
    EXPECT_EQ (s.pixel (700.f, 300.f), accent);
    EXPECT_NE (s.pixel (700.f, 234.f), accent);
    EXPECT_NE (s.pixel (700.f, 310.f), accent);
}

TEST_F (RenderedScopes, SilenceLiesOnTheBaseLine)
{
    s.frame();
    expectAllCoordinatesFinite (s.g);
    auto const c = EditorScopes::colour (Purpose::AccentStrong);
    // 0 is -120 dB: the bottom of the input scope; the output's centre; no reduction is the
    // top of the flipped reduction scope.
    for (auto const& [low, high] : traceLevels (s.g, c, InputRect))
        ASSERT_TRUE (low == 352.f && high == 352.f);
    for (auto const& [low, high] : traceLevels (s.g, c, OutputRect))
        ASSERT_TRUE (low == 272.f && high == 272.f);
    for (auto const& [low, high] : traceLevels (s.g, c, ReductionRect))
        ASSERT_TRUE (low == 96.f && high == 96.f);
}

TEST_F (RenderedScopes, ValuesBeyondTheRangeAreDrawnOnTheEdge)
{
    offerFrames (s.inputFeed, ScopeFeedFrames,
                 [] (std::size_t) {
                     return DisplayInterface<2>::Frame{2.0, 2.0};
                 });
    offerFrames (s.outputFeed, ScopeFeedFrames,
                 [] (std::size_t i) {
                     return DisplayInterface<2>::Frame{i % 2 ? 2.0 : -2.0, 0.0};
                 });
    offerFrames (s.reductionFeed, ScopeFeedFrames,
                 [] (std::size_t) { return DisplayInterface<1>::Frame{10.0}; });
    s.frame();
    auto const c = EditorScopes::colour (Purpose::AccentStrong);
    for (auto const& [low, high] : traceLevels (s.g, c, InputRect))
        ASSERT_TRUE (low == 96.f && high == 96.f);
    for (auto const& [low, high] : traceLevels (s.g, c, OutputRect))
        ASSERT_TRUE (low == 352.f && high == 192.f);
    for (auto const& [low, high] : traceLevels (s.g, c, ReductionRect))
        ASSERT_TRUE (low == 176.f && high == 176.f);
}

TEST_F (RenderedScopes, DisabledTracesDrawNothingWhileGridAndLabelStillDraw)
{
    for (auto* scope : std::initializer_list<ControlBase*>{s.input, s.reduction, s.output})
        scope->SetDisabled (true);
    // 0.3 is -10.5 dB, 229.9 units down, between two grid lines.
    offerFrames (s.inputFeed, 6230,
                 [] (std::size_t) {
                     return DisplayInterface<2>::Frame{0.3, 0.3};
                 });
    s.frame();
    for (auto const p : {Purpose::AccentStrong, Purpose::Accent})
        EXPECT_TRUE (s.g.strokesIn (EditorScopes::colour (p), {0.f, 0.f, 1040.f, 480.f}).empty());
    EXPECT_EQ (gridRows (s.g, InputRect).size(), 6u);
    EXPECT_EQ (s.g.textsOf ("Input").size(), 1u);
    EXPECT_EQ (s.g.textsOf ("G.R.").size(), 1u);
    EXPECT_EQ (s.input->GetBlend()->mWeight, 1.f);
    // The scope keeps computing: the ten new points are in its ring.
    auto const& ring = s.input->getProcessor().getMinMax (0);
    EXPECT_EQ (ring.back(), (std::pair{0.3, 0.3}));
    EXPECT_EQ (ring[ring.size() - 11], (std::pair{0.0, 0.0}));
    EXPECT_NE (s.pixel (150.f, 172.8f), White) << "the grid is on the image";
    EXPECT_EQ (s.pixel (509.f, 229.9f), White) << "the trace is not";

    for (auto* scope : std::initializer_list<ControlBase*>{s.input, s.reduction, s.output})
        scope->SetDisabled (false);
    s.frame();
    EXPECT_EQ (traceLevels (s.g, EditorScopes::colour (Purpose::AccentStrong), InputRect).size(),
               861u);
    EXPECT_NE (s.pixel (509.f, 229.9f), White);
}

TEST_F (RenderedScopes, ReductionRightAfterAResetShowsNoReduction)
{
    offerFrames (s.reductionFeed, ScopeFeedFrames,
                 [] (std::size_t) { return DisplayInterface<1>::Frame{2.0}; });
    s.frame();
    // The plug-in resets the feed for 44.1 kHz (2.9 s at 176.4 kHz); the scope has not heard of
    // the new rate yet, so its window is longer than the new ring.
    s.reductionFeed.reset (511560);
    s.frame();
    s.reduction->setSampleRate (192000.0); // every point is recomputed from the new feed
    s.frame();
    expectAllCoordinatesFinite (s.g);
    auto const levels =
        traceLevels (s.g, EditorScopes::colour (Purpose::AccentStrong), ReductionRect);
    ASSERT_EQ (levels.size(), 861u);
    for (auto const& [low, high] : levels)
        ASSERT_TRUE (low == 96.f && high == 96.f) << "0 dB, on the top edge";
}

TEST_F (RenderedScopes, ATwoChannelScopeDrawsOnlyTheListedChannel)
{
    s.input->settings.channels = {1};
    offerFrames (s.inputFeed, 6230,
                 [] (std::size_t) {
                     return DisplayInterface<2>::Frame{0.5, 0.3};
                 });
    s.frame();
    EXPECT_TRUE (s.g.strokesIn (EditorScopes::colour (Purpose::AccentStrong), InputRect).empty());
    auto const levels = traceLevels (s.g, EditorScopes::colour (Purpose::Accent), InputRect);
    ASSERT_EQ (levels.size(), 861u);
    EXPECT_NEAR (levels.back().second, 229.86f, 0.01f) << "channel 1's 0.3 (-10.46 dB)";
    EXPECT_EQ (s.input->getProcessor().getMinMax (0).back(), (std::pair{0.5, 0.5}))
        << "channel 0 is still computed";
}
