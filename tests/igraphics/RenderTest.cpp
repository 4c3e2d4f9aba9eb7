/*
 * Paints small scenes through a Cairo graphics context and checks single pixels or counts of them.
 * A scene is made by attaching controls, whose Draw issues the calls under test. OnFrame then
 * repaints what is dirty and returns whether it had anything to do, and the pixels are read back
 * after it. Scenes are laid out in units while GetPixel takes device pixels, so positions have to
 * be multiplied by the draw scale on the way. Later frames in the same test check what a move, a
 * resize or a redraw leaves behind.
 */
#include "TestGraphics.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lumenfold::test;

namespace
{
/** A graphics context of w x h units at scale with a white panel. */
struct Canvas
{
    // Has to stay above g: members are built in order of declaration, and g is given the delegate
    // in its constructor.
    FakeDelegate delegate;
    IGraphicsCairo g;

    Canvas (int w, int h, float scale)
        : g (delegate, w, h, 60, scale)
    {
        // The opaque white panel is the known background that the COLOR_WHITE checks and countInk
        // compare against.
        g.AttachPanelBackground (IPattern (COLOR_WHITE));
    }
    // Multiplies by the draw scale and drops the fraction, giving the device pixel that holds the
    // point. At scale 1.5 the point (15, 11) becomes 22.5 and 16.5, so pixel (22, 16) is read.
    IColor at (float xUnits, float yUnits) const
    {
        const float s = g.GetDrawScale();
        return g.GetPixel (static_cast<int> (xUnits * s), static_cast<int> (yUnits * s));
    }
};

/** Draws whatever the test hands it. */
class LambdaControl : public IControl
{
public:
    LambdaControl (const IRECT& bounds, std::function<void (IGraphics&, LambdaControl&)> f)
        : IControl (bounds)
        , draw (std::move (f))
    {
    }
    void Draw (IGraphics& g) override { draw (g, *this); }
    // Public so that a test can swap the drawing after attaching the control. Draw calls it
    // unchecked, so it must hold a function; an empty one would throw std::bad_function_call.
    // Whatever it captures by reference has to live until the last frame.
    std::function<void (IGraphics&, LambdaControl&)> draw;
};

// Counts the pixels that differ from background, so faint anti-aliased ones count as much as solid
// ones. The rectangle is in device pixels, not units; its right and bottom edges are left out and
// fractions are cut off.
int countInk (const IGraphics& g, const IRECT& devicePixels, const IColor& background)
{
    int ink = 0;
    for (int y = static_cast<int> (devicePixels.T); y < static_cast<int> (devicePixels.B); ++y)
        for (int x = static_cast<int> (devicePixels.L); x < static_cast<int> (devicePixels.R); ++x)
            if (g.GetPixel (x, y) != background)
                ++ink;
    return ink;
}
} // namespace

// The parameter is the draw scale. The scene is the same in units for each one.
class RenderAtScale : public ::testing::TestWithParam<float>
{
};

// The square's edges fall on whole device pixels and must be sharp, while the circle's edge must
// show blended pixels.
TEST_P (RenderAtScale, RectanglesOnWholeUnitsAreCrispAndCirclesAntiAliased)
{
    const float scale = GetParam();
    Canvas c (100, 60, scale);
    EXPECT_EQ (c.g.WidthPixels(), static_cast<int> (std::ceil (100.f * scale)));
    c.g.AttachControl (new ProbeControl (IRECT (10.f, 10.f, 30.f, 30.f), COLOR_BLUE));
    c.g.AttachControl (new LambdaControl (IRECT (40.f, 10.f, 80.f, 50.f),
                                          [] (IGraphics& g, LambdaControl&)
                                          { g.FillCircle (COLOR_BLACK, 60.f, 30.f, 15.f); }));
    ASSERT_TRUE (c.g.OnFrame());

    // With the scales listed below both products are whole: 8 and 24 at 0.8, 15 and 45 at 1.5. The
    // square covers pixels px up to end - 1, so px - 1 and end are the first ones outside it.
    const int px = static_cast<int> (10.f * scale);
    const int end = static_cast<int> (30.f * scale);
    EXPECT_EQ (c.g.GetPixel (px, px), COLOR_BLUE) << "first pixel inside is fully covered";
    EXPECT_EQ (c.g.GetPixel (end - 1, end - 1), COLOR_BLUE);
    EXPECT_EQ (c.g.GetPixel (px - 1, px), COLOR_WHITE) << "no bleed outside the edge";
    EXPECT_EQ (c.g.GetPixel (end, px), COLOR_WHITE);

    EXPECT_EQ (c.at (60.f, 30.f), COLOR_BLACK);
    // Inside the control's rectangle but 18 units above the circle's centre, beyond its radius of
    // 15.
    EXPECT_EQ (c.at (60.f, 12.f), COLOR_WHITE);
    // Along the circle's edge some pixels are blends of black and white.
    int partial = 0;
    const int cy = static_cast<int> (30.f * scale);
    // Walks from the control's left edge to the circle's centre, crossing the circle's edge near x
    // = 45.
    for (int x = static_cast<int> (40.f * scale); x < static_cast<int> (60.f * scale); ++x)
    {
        const IColor p = c.g.GetPixel (x, cy);
        // Blends of black and white are grey, so one channel is enough to tell them. The strict
        // bounds leave out pure black and pure white.
        if (p.R > 0 && p.R < 255)
            ++partial;
    }
    EXPECT_GE (partial, 1);
}

// A scale added here must keep 10 and 30 units on whole pixels. At 1.25, for instance, 10 units
// would be 12.5 pixels and the sharp edge checks would no longer hold.
INSTANTIATE_TEST_SUITE_P (Scales, RenderAtScale, ::testing::Values (0.8f, 1.f, 1.5f, 2.f, 3.f));

// One control is moved, hidden, and then drawn translucent again and again; each time the panel
// has to be restored beneath it first.
TEST (Render, RedrawOfADirtyAreaClearsItFirst)
{
    Canvas c (100, 50, 2.f);
    // The cast back to ProbeControl is valid because that is the type just attached; the pointer
    // is needed to change the control later.
    auto* moving = static_cast<ProbeControl*> (
        c.g.AttachControl (new ProbeControl (IRECT (10.f, 10.f, 30.f, 30.f), COLOR_RED)));
    c.g.OnFrame();
    ASSERT_EQ (c.at (20.f, 20.f), COLOR_RED);

    // No SetDirty follows, so the move itself has to mark both the old and the new rectangle for
    // repainting.
    moving->SetTargetAndDrawRECTs (IRECT (50.f, 10.f, 70.f, 30.f));
    ASSERT_TRUE (c.g.OnFrame());
    EXPECT_EQ (c.at (20.f, 20.f), COLOR_WHITE) << "the old place is repainted";
    EXPECT_EQ (c.at (60.f, 20.f), COLOR_RED);

    // A hidden control draws nothing, so white at its place shows that its area was repainted from
    // the panel.
    moving->Hide (true);
    c.g.OnFrame();
    EXPECT_EQ (c.at (60.f, 20.f), COLOR_WHITE) << "a hidden control leaves nothing behind";

    // Translucent drawing redrawn many times does not accumulate.
    moving->Hide (false);
    moving->SetBlend (IBlend (EBlend::Default, 0.5f));
    c.g.OnFrame();
    // Half red over white leaves green at about 255 * 0.5 = 127. Painted again without clearing,
    // it would drop to about 64 and go on falling, so comparing with this first result catches a
    // build-up.
    const IColor once = c.at (60.f, 20.f);
    for (int i = 0; i < 5; ++i)
    {
        moving->SetDirty (false);
        c.g.OnFrame();
    }
    EXPECT_EQ (c.at (60.f, 20.f), once);
    EXPECT_NEAR (once.G, 127, 2);
}

// The controls a and over share the square from 10 to 20, while b stands apart from x = 50.
// Dirtying a must therefore redraw the first two and leave b alone.
TEST (Render, OnlyControlsIntersectingTheDirtyAreaAreRedrawn)
{
    Canvas c (100, 50, 1.f);
    auto* a = static_cast<ProbeControl*> (c.g.AttachControl (new ProbeControl ({0, 0, 20, 20})));
    auto* b = static_cast<ProbeControl*> (c.g.AttachControl (new ProbeControl ({50, 0, 70, 20})));
    auto* over =
        static_cast<ProbeControl*> (c.g.AttachControl (new ProbeControl ({10, 10, 30, 30})));
    c.g.OnFrame();
    // Forgets the draws of the first frame, so the counts below belong to the later frames alone.
    a->draws = b->draws = over->draws = 0;
    EXPECT_FALSE (c.g.OnFrame()) << "nothing dirty, nothing drawn";

    // One control is dirtied and one frame run, so a count of exactly 1 also rules out painting
    // the same control twice in a frame.
    a->SetDirty (false);
    c.g.OnFrame();
    EXPECT_EQ (a->draws, 1);
    EXPECT_EQ (over->draws, 1) << "overlapping control is redrawn on top";
    EXPECT_EQ (b->draws, 0);
}

// If the two dirty areas were merged into one box, x from 0 to 80, the control between them would
// be drawn as well. Its draw count tells the two behaviours apart.
TEST (Render, SeparateDirtyControlsLeaveTheSpaceBetweenThemAlone)
{
    Canvas c (100, 50, 1.5f);
    auto* left = static_cast<ProbeControl*> (
        c.g.AttachControl (new ProbeControl ({0, 0, 20, 20}, COLOR_GREEN)));
    auto* right = static_cast<ProbeControl*> (
        c.g.AttachControl (new ProbeControl ({60, 0, 80, 20}, COLOR_GREEN)));
    // Inside the two controls' bounding box, touching neither.
    auto* between = static_cast<ProbeControl*> (
        c.g.AttachControl (new ProbeControl ({30, 5, 50, 15}, COLOR_BLUE)));
    // Attached last, so it lies on top, and it crosses the left, middle and right controls at y
    // from 10 to 12.
    auto* spanning = static_cast<ProbeControl*> (
        c.g.AttachControl (new ProbeControl ({10, 10, 70, 12}, COLOR_RED)));
    c.g.OnFrame();
    left->draws = right->draws = between->draws = spanning->draws = 0;

    left->SetDirty (false);
    right->SetDirty (false);
    ASSERT_TRUE (c.g.OnFrame());
    EXPECT_EQ (left->draws, 1);
    EXPECT_EQ (right->draws, 1);
    // One draw although it meets two dirty areas: a frame draws the control once for both, not
    // once per area.
    EXPECT_EQ (spanning->draws, 1) << "it meets both areas";
    EXPECT_EQ (between->draws, 0);
    // The middle control would have covered this point in blue, had it been drawn without the red
    // one following.
    EXPECT_EQ (c.at (40.f, 11.f), COLOR_RED) << "the spanning control's middle stays as drawn";
    EXPECT_EQ (c.at (15.f, 11.f), COLOR_RED) << "and is drawn again over the dirty control";
}

// One control paints four separate areas, each checked by its own pixels: a half-weight fill, a
// linear gradient, a radial gradient and a pattern without stops.
TEST (Render, BlendWeightAndGradientsReachThePixels)
{
    Canvas c (100, 40, 1.f);
    c.g.AttachControl (new LambdaControl (
        IRECT (0.f, 0.f, 100.f, 40.f),
        [] (IGraphics& g, LambdaControl&)
        {
            const IBlend half (EBlend::Default, 0.5f);
            // Black at half weight over the white panel gives about 255 * 0.5 = 128 in each colour
            // channel.
            g.FillRect (COLOR_BLACK, IRECT (0.f, 0.f, 20.f, 20.f), &half);
            g.PathRect (IRECT (20.f, 0.f, 100.f, 20.f));
            g.PathFill (IPattern::CreateLinearGradient (20.f, 0.f, 100.f, 0.f,
                                                        {{COLOR_RED, 0.f}, {COLOR_BLUE, 1.f}}));
            g.PathRect (IRECT (0.f, 20.f, 40.f, 40.f));
            g.PathFill (IPattern::CreateRadialGradient (20.f, 30.f, 20.f,
                                                        {{COLOR_GREEN, 0.f}, {COLOR_WHITE, 1.f}}));
            g.PathRect (IRECT (50.f, 20.f, 60.f, 40.f));
            g.PathFill (IPattern (EPatternType::Radial)); // no stops: paints nothing
        }));
    c.g.OnFrame();
    EXPECT_NEAR (c.at (10.f, 10.f).R, 128, 2);
    // The gradient runs over 80 units from x = 20. The middle of pixel 21 is 1.5 units in, about 2
    // percent of the way, so blue is near 5 and red near 250. Pixel 98 mirrors this at the other
    // end.
    const IColor left = c.at (21.f, 10.f);
    const IColor right = c.at (98.f, 10.f);
    EXPECT_GT (left.R, 240);
    EXPECT_LT (left.B, 15);
    EXPECT_GT (right.B, 240);
    EXPECT_LT (right.R, 15);
    // Red tells the stops apart here, as the white at the rim has full red and the green in the
    // centre has none. The sampled pixel's middle is 0.7 units off the centre of a radius of 20,
    // so red stays near 9.
    const IColor centre = c.at (20.f, 30.f);
    EXPECT_GT (centre.G, 240);
    EXPECT_LT (centre.R, 15);
    // A point inside the rectangle filled without stops, where the panel must show through.
    EXPECT_EQ (c.at (55.f, 30.f), COLOR_WHITE);
}

// Points that a wrong origin or direction would paint are checked for white, next to the points
// that must be painted.
TEST (Render, ArcAnglesAreDegreesFromTopClockwise)
{
    Canvas c (100, 100, 1.f);
    c.g.AttachControl (new LambdaControl (
        IRECT (0.f, 0.f, 100.f, 100.f),
        [] (IGraphics& g, LambdaControl&)
        {
            // A quarter circle of radius 40 and thickness 4. Its middle lies 40 * sin 45 = 28.28
            // units right of and above the centre, which is where the black check looks.
            g.DrawArc (COLOR_BLACK, 50.f, 50.f, 40.f, 0.f, 90.f, nullptr, 4.f);
            g.DrawRadialLine (COLOR_RED, 50.f, 50.f, 180.f, 0.f, 30.f, nullptr, 4.f);
        }));
    c.g.OnFrame();
    // 0 degrees is up, 90 is right: the arc passes the top-right diagonal, not the left.
    EXPECT_EQ (c.at (50.f + 28.28f, 50.f - 28.28f), COLOR_BLACK);
    // The left and bottom points of the same circle, at 270 and 180 degrees. Both would be black
    // if the arc ran on or started elsewhere. The red line ends at y = 80, short of the second
    // one.
    EXPECT_EQ (c.at (10.f, 50.f), COLOR_WHITE);
    EXPECT_EQ (c.at (50.f, 88.f), COLOR_WHITE);
    // 180 degrees points down.
    EXPECT_EQ (c.at (50.f, 70.f), COLOR_RED);
    // Opposite the red line, where it would lie if 180 degrees pointed up.
    EXPECT_EQ (c.at (50.f, 30.f), COLOR_WHITE);
}

// Checks measuring first, which needs no frame, and then that drawn text keeps to its side of the
// box.
TEST (Render, TextInALoadedFontIsMeasuredAndDrawnWhereAligned)
{
    Canvas c (200, 60, 2.f);
    c.g.AddResourcePath (resourcesDir());
    const bool loaded = c.g.LoadFont ("Roboto-Regular", "Roboto-Regular");
    // The font file is gathered by the build, so its absence skips the test instead of failing it.
    if (! loaded)
        GTEST_SKIP() << "Roboto-Regular.ttf not collected in " << resourcesDir();
    EXPECT_TRUE (c.g.HasFont ("Roboto-Regular"));

    const IText centred (20.f, COLOR_BLACK, "Roboto-Regular");
    // Measuring also writes the text's bounds into this rectangle, placed by the alignment
    // relative to the rectangle passed in. A default one is all zeros, so centred text ends up
    // around (0, 0).
    IRECT around;
    const float w = c.g.MeasureText (centred, "Level", around);
    EXPECT_GT (w, 20.f);
    EXPECT_NEAR (around.MW(), 0.f, 1e-3f) << "centred text is placed around the origin";
    EXPECT_NEAR (around.MH(), 0.f, 1e-3f);
    EXPECT_NEAR (around.W(), w, 1e-3f);
    EXPECT_GT (around.H(), 20.f) << "height is ascent plus descent";

    IRECT doubled;
    // Twice the size has to give twice the width; the half unit of slack allows for rounding in
    // the glyph widths.
    EXPECT_NEAR (c.g.MeasureText (centred.WithSize (40.f), "Level", doubled), 2.f * w, 0.5f);

    // A rectangle without size acts as an anchor point. Near and top alignment let the text grow
    // right and down from (10, 5); far and bottom let it grow left and up, so the opposite edges
    // stay there.
    IRECT nearTop (10.f, 5.f, 10.f, 5.f);
    c.g.MeasureText (IText (20.f, COLOR_BLACK, "Roboto-Regular", EAlign::Near, EVAlign::Top),
                     "Level", nearTop);
    EXPECT_FLOAT_EQ (nearTop.L, 10.f);
    EXPECT_FLOAT_EQ (nearTop.T, 5.f);
    IRECT farBottom (10.f, 5.f, 10.f, 5.f);
    c.g.MeasureText (IText (20.f, COLOR_BLACK, "Roboto-Regular", EAlign::Far, EVAlign::Bottom),
                     "Level", farBottom);
    EXPECT_FLOAT_EQ (farBottom.R, 10.f);
    EXPECT_FLOAT_EQ (farBottom.B, 5.f);

    const IRECT box (0.f, 0.f, 200.f, 60.f);
    // The drawing captures box and centred by reference, which is fine as both live past the
    // OnFrame call below.
    c.g.AttachControl (new LambdaControl (
        box, [&] (IGraphics& g, LambdaControl&)
        { g.DrawText (centred.WithAlign (EAlign::Near), "Level", box.GetFromLeft (100.f)); }));
    c.g.OnFrame();
    // These rectangles are in device pixels: at scale 2 the 200 x 60 units are 400 x 120 pixels,
    // and the 100 units given to the text end at pixel 200.
    EXPECT_GT (countInk (c.g, IRECT (0.f, 0.f, 200.f, 120.f), COLOR_WHITE), 100);
    EXPECT_EQ (countInk (c.g, IRECT (200.f, 0.f, 400.f, 120.f), COLOR_WHITE), 0)
        << "near-aligned text stays on the left";
}

// Neither load succeeds, so the text below names a font that was not loaded. Measuring and drawing
// it must still return normally.
TEST (Render, MissingFontFallsBackWithoutCrashing)
{
    Canvas c (120, 40, 1.f);
    // One attempt gives a path to a file and the other a bare name, so both ways of finding a font
    // are seen to fail with false.
    EXPECT_FALSE (c.g.LoadFont ("Nowhere", "/no/such/font.ttf"));
    EXPECT_FALSE (c.g.LoadFont ("Nothing", "Nothing-Regular"));
    const IText text (16.f, COLOR_BLACK, "Nowhere");
    IRECT r;
    // The width depends on which fallback font the machine has, so just its sign is checked.
    EXPECT_GE (c.g.MeasureText (text, "fallback", r), 0.f);
    c.g.AttachControl (new LambdaControl ({0.f, 0.f, 120.f, 40.f},
                                          [&] (IGraphics& g, LambdaControl& self)
                                          {
                                              g.DrawText (text, "fallback", self.GetRECT());
                                              // A null and an empty string must both be accepted
                                              // without drawing failing.
                                              g.DrawText (text, nullptr, self.GetRECT());
                                              g.DrawText (text, "", self.GetRECT());
                                          }));
    EXPECT_TRUE (c.g.OnFrame());
}

// The logo is drawn into a 40-unit square although it is 64 units wide, so it has to be fitted to
// the rectangle.
TEST (Render, LogoSvgIsDrawnInsideItsRectangleOnly)
{
    Canvas c (100, 60, 1.5f);
    c.g.AddResourcePath (resourcesDir());
    const ISVG logo = c.g.LoadSVG ("QuellmarkLogo.svg", "px", 72.f);
    ASSERT_TRUE (logo.IsValid()) << "logo missing from " << resourcesDir();
    EXPECT_FLOAT_EQ (logo.W(), 64.f);
    // Asked for again without extension, units or resolution, the name must lead to the image
    // already held, which the equal handles show.
    EXPECT_EQ (c.g.LoadSVG ("QuellmarkLogo").handle, logo.handle) << "loaded once";
    EXPECT_FALSE (c.g.LoadSVG ("missing.svg").IsValid());

    const IRECT where (10.f, 10.f, 50.f, 50.f);
    // The control covers the whole canvas, so clipping to its bounds would not hide a logo that
    // spills out of its rectangle.
    c.g.AttachControl (new LambdaControl ({0.f, 0.f, 100.f, 60.f},
                                          [&] (IGraphics& g, LambdaControl&)
                                          {
                                              g.DrawSVG (logo, where);
                                              g.DrawSVG (ISVG{}, where); // harmless
                                          }));
    c.g.OnFrame();
    // The scaling turns units into the device pixels countInk expects: 10 to 50 units become 15 to
    // 75 pixels.
    EXPECT_GT (countInk (c.g, where.GetScaled (1.5f), COLOR_WHITE), 200);
    EXPECT_EQ (countInk (c.g, IRECT (55.f, 0.f, 100.f, 60.f).GetScaled (1.5f), COLOR_WHITE), 0);
}

// Covers what a resize does to the picture and then the file written from it.
TEST (Render, WritesAPngAndResizesWithAScale)
{
    Canvas c (40, 20, 1.f);
    c.g.AttachControl (new ProbeControl (IRECT (0.f, 0.f, 20.f, 20.f), COLOR_BLUE));
    c.g.OnFrame();
    c.g.Resize (40, 20, 1.5f);
    EXPECT_EQ (c.g.WidthPixels(), 60);
    EXPECT_EQ (c.g.HeightPixels(), 30);
    EXPECT_TRUE (c.g.OnFrame()) << "a resize redraws everything";
    // The 20-unit square now spans 20 * 1.5 = 30 pixels, so 29 is its last pixel and 30 the first
    // one outside.
    EXPECT_EQ (c.g.GetPixel (29, 29), COLOR_BLUE);
    EXPECT_EQ (c.g.GetPixel (30, 0), COLOR_WHITE);

    // The process id keeps test runs going on at the same time from writing to one another's file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("lumenfold-igraphics-test-" + std::to_string (::getpid()) + ".png");
    ASSERT_TRUE (c.g.WritePNG (path.string()));
    std::ifstream in (path, std::ios::binary);
    char signature[8] = {};
    in.read (signature, 8);
    // A PNG file opens with one non-ASCII byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ (std::string (signature + 1, 3), "PNG");
    std::filesystem::remove (path);
    // The folder does not exist, so the failed write must come back as false.
    EXPECT_FALSE (c.g.WritePNG ("/no/such/folder/x.png"));
}

TEST (RenderLines, AbsoluteHorizontalAndVerticalLinesSpanTheirEnds)
{
    Canvas c (100, 60, 2.f);
    c.g.AttachControl (new LambdaControl (IRECT (0.f, 0.f, 100.f, 60.f),
                                          [] (IGraphics& g, LambdaControl&)
                                          {
                                              // The fixed coordinate comes first and the two ends
                                              // after it: y = 20.5, then x from 10 to 40. Without
                                              // a thickness the line is 1 unit wide.
                                              g.DrawHorizontalLine (COLOR_BLACK, 20.5f, 10.f, 40.f);
                                              g.DrawVerticalLine (COLOR_BLUE, 70.5f, 5.f, 50.f,
                                                                  nullptr, 2.f);
                                          }));
    ASSERT_TRUE (c.g.OnFrame());
    // A 1-unit line centred on y = 20.5 fills device rows 40 and 41 at scale 2, from x = 10 to 40.
    EXPECT_EQ (c.g.GetPixel (20, 40), COLOR_BLACK);
    EXPECT_EQ (c.g.GetPixel (79, 41), COLOR_BLACK);
    // The ends get no caps: 10 * 2 = 20 is the first column painted and 40 * 2 = 80 the first one
    // after the line.
    EXPECT_EQ (c.g.GetPixel (19, 40), COLOR_WHITE);
    EXPECT_EQ (c.g.GetPixel (80, 40), COLOR_WHITE);
    EXPECT_EQ (c.g.GetPixel (30, 39), COLOR_WHITE);
    EXPECT_EQ (c.g.GetPixel (30, 42), COLOR_WHITE);
    // Two units thick around x = 70.5: device columns 139 to 142, from y = 5 to 50.
    EXPECT_EQ (c.g.GetPixel (139, 10), COLOR_BLUE);
    EXPECT_EQ (c.g.GetPixel (142, 99), COLOR_BLUE);
    EXPECT_EQ (c.g.GetPixel (138, 50), COLOR_WHITE);
    EXPECT_EQ (c.g.GetPixel (143, 50), COLOR_WHITE);
    EXPECT_EQ (c.g.GetPixel (140, 9), COLOR_WHITE);
    EXPECT_EQ (c.g.GetPixel (140, 100), COLOR_WHITE);
}

// IRECT::Intersects asks for shared area, which a rectangle without width or height cannot have.
// Such a control must still be drawn, with room for the thickness of its line.
TEST (Render, AZeroWidthOrHeightRectangleStillShowsItsLine)
{
    Canvas c (100, 60, 2.f);
    auto* line = c.g.AttachControl (
        new LambdaControl (IRECT (50.f, 10.f, 50.f, 40.f),
                           [] (IGraphics& g, LambdaControl& self)
                           {
                               g.DrawLine (COLOR_BLUE, self.GetRECT().L, self.GetRECT().T,
                                           self.GetRECT().R, self.GetRECT().B);
                           }));
    c.g.AttachControl (new LambdaControl (IRECT (10.f, 50.f, 90.f, 50.f),
                                          [] (IGraphics& g, LambdaControl& self)
                                          {
                                              const IRECT& r = self.GetRECT();
                                              g.DrawLine (COLOR_RED, r.L, r.T, r.R, r.B);
                                          }));
    ASSERT_TRUE (c.g.OnFrame());
    // The line covers x from 49.5 to 50.5, device columns 99 and 100 at scale 2. The point 49 is
    // column 98, just outside.
    EXPECT_EQ (c.at (49.5f, 20.f), COLOR_BLUE) << "a line one unit wide about x = 50";
    EXPECT_EQ (c.at (50.f, 20.f), COLOR_BLUE);
    EXPECT_EQ (c.at (49.f, 20.f), COLOR_WHITE);
    EXPECT_EQ (c.at (40.f, 49.5f), COLOR_RED);
    EXPECT_EQ (c.at (40.f, 50.f), COLOR_RED);

    // Marked dirty alone, the line's own area is repainted.
    static_cast<LambdaControl*> (line)->draw = [] (IGraphics&, LambdaControl&) {};
    // The control now draws nothing, so white afterwards means the panel was repainted over the
    // old line, including the part outside the control's zero width.
    line->SetDirty (false);
    ASSERT_TRUE (c.g.OnFrame());
    EXPECT_EQ (c.at (50.f, 20.f), COLOR_WHITE);
}

// Over an opaque panel, leftovers would be covered up anyway. A translucent one lets them show, so
// its area must be emptied before the panel is painted.
TEST (Render, ATranslucentPanelIsClearedUnderBeforeEachRedraw)
{
    FakeDelegate delegate;
    IGraphicsCairo g (delegate, 100, 50, 60, 1.f);
    // The colour is given as alpha, red, green, blue: white at alpha 128.
    g.AttachPanelBackground (IPattern (IColor (128, 255, 255, 255)));
    auto* moving = static_cast<ProbeControl*> (
        g.AttachControl (new ProbeControl (IRECT (10.f, 10.f, 30.f, 30.f), COLOR_RED)));
    g.OnFrame();
    moving->SetTargetAndDrawRECTs (IRECT (50.f, 10.f, 70.f, 30.f));
    g.OnFrame();
    for (int i = 0; i < 3; ++i)
    {
        g.SetAllControlsDirty();
        g.OnFrame();
    }
    // Painted over itself once, alpha 128 would grow to about 192, and further with each redraw.
    EXPECT_EQ (g.GetPixel (20, 20).A, 128) << "the panel alone, not piled up, no red left";
    // Green reads 255 and not 128, so GetPixel gives colours that are not multiplied by alpha.
    EXPECT_EQ (g.GetPixel (20, 20).G, 255);
}
