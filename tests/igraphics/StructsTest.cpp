/*
 * Checks the plain value types for rectangles, colours and patterns by calling their helpers and
 * comparing the results with numbers worked out by hand. No graphics context is needed and the
 * tests share no state.
 */
#include "platform/iplug/igraphics/IGraphicsStructs.h"

#include <gtest/gtest.h>

using namespace iplug::igraphics;

TEST (IRECT, HelpersGiveTheExpectedRectangles)
{
    const IRECT r (10.f, 20.f, 110.f, 70.f);
    struct Case
    {
        const char* name;
        IRECT got;
        IRECT expected;
    };
    // The source rectangle is 100 wide and 50 high. Padding by one value grows it on all sides,
    // whereas the four-value form adds each number to its edge, so a positive left value moves
    // that edge inwards: 10 + 1 = 11. The grid cell takes the row before the column. Aligning at
    // scale 2 rounds outwards to half units: 1.2 * 2 = 2.4 goes up to 3, which is 1.5.
    const Case cases[] = {
        {"padded", r.GetPadded (5.f), {5.f, 15.f, 115.f, 75.f}},
        {"padded per edge", r.GetPadded (1.f, 2.f, -3.f, -4.f), {11.f, 22.f, 107.f, 66.f}},
        {"from top", r.GetFromTop (10.f), {10.f, 20.f, 110.f, 30.f}},
        {"from bottom", r.GetFromBottom (10.f), {10.f, 60.f, 110.f, 70.f}},
        {"from left", r.GetFromLeft (10.f), {10.f, 20.f, 20.f, 70.f}},
        {"from right", r.GetFromRight (10.f), {100.f, 20.f, 110.f, 70.f}},
        {"centred inside", r.GetCentredInside (20.f, 10.f), {50.f, 40.f, 70.f, 50.f}},
        {"centred square", r.GetCentredSquare(), {35.f, 20.f, 85.f, 70.f}},
        {"v shifted", r.GetVShifted (5.f), {10.f, 25.f, 110.f, 75.f}},
        {"h shifted", r.GetHShifted (-5.f), {5.f, 20.f, 105.f, 70.f}},
        {"scaled", r.GetScaled (2.f), {20.f, 40.f, 220.f, 140.f}},
        {"sub rect", r.SubRectHorizontal (4, 1), {35.f, 20.f, 60.f, 70.f}},
        {"grid cell", r.GetGridCell (1, 0, 2, 2), {10.f, 45.f, 60.f, 70.f}},
        {"pixel aligned", IRECT (0.2f, 0.7f, 9.1f, 9.9f).GetPixelAligned(), {0.f, 0.f, 10.f, 10.f}},
        {"pixel aligned at 2",
         IRECT (0.3f, 0.3f, 1.2f, 1.2f).GetPixelAligned (2.f),
         {0.f, 0.f, 1.5f, 1.5f}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected) << c.name;
    EXPECT_FLOAT_EQ (r.W(), 100.f);
    EXPECT_FLOAT_EQ (r.H(), 50.f);
    EXPECT_FLOAT_EQ (r.MW(), 60.f);
    EXPECT_FLOAT_EQ (r.MH(), 45.f);
}

TEST (IRECT, ContainsIsHalfOpenAndAnAllZeroRectangleHoldsNothing)
{
    const IRECT r (0.f, 0.f, 10.f, 10.f);
    EXPECT_TRUE (r.Contains (0.f, 0.f));
    EXPECT_TRUE (r.Contains (9.99f, 9.99f));
    EXPECT_FALSE (r.Contains (10.f, 5.f));
    EXPECT_FALSE (r.Contains (5.f, 10.f));
    // A default rectangle is all zeros and holds not even its own corner.
    EXPECT_FALSE (IRECT().Contains (0.f, 0.f));
    // ContainsEdge counts the right and bottom edges that Contains leaves out.
    EXPECT_TRUE (r.ContainsEdge (10.f, 10.f));
}

TEST (IRECT, UnionTreatsAllZeroAsEmptyAndIntersectsNeedsArea)
{
    const IRECT a (0.f, 0.f, 10.f, 10.f);
    const IRECT b (20.f, -5.f, 30.f, 5.f);
    // Were all zeros taken as a real point, the union would be stretched to reach (0, 0). Treated
    // as empty, it can be the starting value when rectangles are gathered up.
    EXPECT_EQ (IRECT().Union (b), b);
    EXPECT_EQ (b.Union (IRECT()), b);
    EXPECT_EQ (a.Union (b), IRECT (0.f, -5.f, 30.f, 10.f));
    EXPECT_FALSE (a.Intersects (b));
    EXPECT_FALSE (a.Intersects (IRECT (10.f, 0.f, 20.f, 10.f))) << "touching edges share no area";
    EXPECT_TRUE (a.Intersects (IRECT (9.f, 9.f, 20.f, 20.f)));
    EXPECT_EQ (a.Intersect (IRECT (5.f, 5.f, 20.f, 20.f)), IRECT (5.f, 5.f, 10.f, 10.f));
    // The two lie apart, so their intersection has to report itself as empty.
    EXPECT_TRUE (a.Intersect (b).Empty());
}

TEST (IColor, ConvertsAndAdjusts)
{
    EXPECT_EQ (IColor::FromARGB (0x80FF4000u), IColor (0x80, 0xFF, 0x40, 0x00));
    EXPECT_EQ (IColor (255, 1, 2, 3).ToARGB(), 0xFF010203u);
    EXPECT_EQ (IColor (300, -4, 2, 3).GetClamped(), IColor (255, 0, 2, 3));
    // 0.5 * 255 = 127.5 is rounded up to 128, not cut to 127.
    EXPECT_EQ (COLOR_RED.WithOpacity (0.5f).A, 128);
    EXPECT_EQ (IColor::LinearInterpolateBetween (COLOR_BLACK, COLOR_WHITE, 0.5f).R, 128);
}

TEST (IPattern, BuildsSolidAndGradientPatterns)
{
    const IPattern solid (COLOR_BLUE);
    EXPECT_EQ (solid.mType, EPatternType::Solid);
    EXPECT_EQ (solid.GetFirstColor(), COLOR_BLUE);

    const IPattern empty (EPatternType::Radial);
    EXPECT_EQ (empty.NStops(), 0);

    const auto radial =
        IPattern::CreateRadialGradient (5.f, 6.f, 7.f, {{COLOR_RED, 0.f}, {COLOR_WHITE, 1.f}});
    EXPECT_EQ (radial.mType, EPatternType::Radial);
    EXPECT_EQ (radial.NStops(), 2);
    EXPECT_EQ (radial.GetStop (1), IColorStop (COLOR_WHITE, 1.f));
    EXPECT_FLOAT_EQ (radial.mRadius, 7.f);

    // A horizontal gradient over a rectangle runs from its left to its right edge at half its
    // height, (0 + 20) / 2 = 10.
    const auto linear = IPattern::CreateLinearGradient (IRECT (0.f, 0.f, 100.f, 20.f),
                                                        EDirection::Horizontal, {{COLOR_RED, 0.f}});
    EXPECT_FLOAT_EQ (linear.mX1, 0.f);
    EXPECT_FLOAT_EQ (linear.mX2, 100.f);
    EXPECT_FLOAT_EQ (linear.mY1, 10.f);
    EXPECT_FLOAT_EQ (linear.mY2, 10.f);
}
