// Path shapes and one-call drawing helpers of IGraphics, built on the renderer's primitives.

#include "platform/iplug/igraphics/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

namespace
{
// Builds shapes from the renderer's move, line, arc and close calls, and offers helpers that draw
// one shape in a single call. The Path functions add to the current path and leave painting to the
// caller. The Draw and Fill helpers clear the path, add their shape and stroke or fill it, so a
// path under construction is lost when one is called. Angles are in degrees, with 0 pointing up
// and growing clockwise.
constexpr float degreesToRadians = 0.017453292519943295f;
} // namespace

void IGraphics::PathLine (float x1, float y1, float x2, float y2)
{
    PathMoveTo (x1, y1);
    PathLineTo (x2, y2);
}

void IGraphics::PathRect (const IRECT& r)
{
    PathMoveTo (r.L, r.T);
    PathLineTo (r.R, r.T);
    PathLineTo (r.R, r.B);
    PathLineTo (r.L, r.B);
    PathClose();
}

void IGraphics::PathRoundRect (const IRECT& r, float cr) { PathRoundRect (r, cr, cr, cr, cr); }

void IGraphics::PathRoundRect (const IRECT& r, float ctl, float ctr, float cbl, float cbr)
{
    // Radii are held to half the shorter side so that corners cannot overlap: in a 100 by 20
    // rectangle a radius of 30 becomes 10. The absolute values keep the limit from going negative,
    // which std::clamp needs, when the edges are swapped.
    const float limit = 0.5f * std::min (std::abs (r.W()), std::abs (r.H()));
    const auto clampRadius = [limit] (float c) { return std::clamp (c, 0.f, limit); };
    ctl = clampRadius (ctl);
    ctr = clampRadius (ctr);
    cbl = clampRadius (cbl);
    cbr = clampRadius (cbr);
    // With no rounding left, a plain rectangle avoids four arcs of radius zero.
    if (ctl + ctr + cbl + cbr <= 0.f)
    {
        PathRect (r);
        return;
    }
    // Runs clockwise from the top edge, so the bottom right corner comes before the bottom left,
    // unlike the parameter order. The straight sides have no calls of their own: they come from
    // each arc being joined to the end of the previous one.
    PathMoveTo (r.L + ctl, r.T);
    PathArc (r.R - ctr, r.T + ctr, ctr, 0.f, 90.f);
    PathArc (r.R - cbr, r.B - cbr, cbr, 90.f, 180.f);
    PathArc (r.L + cbl, r.B - cbl, cbl, 180.f, 270.f);
    PathArc (r.L + ctl, r.T + ctl, ctl, 270.f, 360.f);
    PathClose();
}

void IGraphics::PathCircle (float cx, float cy, float r)
{
    // Starts at the top, where an arc from 0 degrees begins, so no extra line leads to it.
    PathMoveTo (cx, cy - r);
    PathArc (cx, cy, r, 0.f, 360.f);
    PathClose();
}

void IGraphics::PathEllipse (const IRECT& r)
{
    PathEllipse (r.MW(), r.MH(), 0.5f * r.W(), 0.5f * r.H());
}

void IGraphics::PathEllipse (float cx, float cy, float rx, float ry)
{
    // Checked before the transform is saved, so the early return leaves no save without its
    // restore. A zero radius would also flatten the scale.
    if (rx <= 0.f || ry <= 0.f)
        return;
    PathTransformSave();
    // The translation comes before the scale, so the centre itself is not multiplied by the radii.
    PathTransformTranslate (cx, cy);
    // A unit-circle arc scaled non-uniformly: the renderer's transform does the work.
    PathTransformScaleXY (rx, ry);
    PathMoveTo (0.f, -1.f);
    PathArc (0.f, 0.f, 1.f, 0.f, 360.f);
    PathClose();
    // Restored before the caller strokes or fills, so painting is not issued under the uneven
    // scale.
    PathTransformRestore();
}

void IGraphics::PathRadialLine (float cx, float cy, float angle, float rMin, float rMax)
{
    // Sine gives x and negative cosine gives y, as y grows downwards. An angle of 90 around (50,
    // 50) with radii 10 and 20 gives a line from (60, 50) to (70, 50).
    const float a = angle * degreesToRadians;
    const float sx = std::sin (a);
    const float sy = -std::cos (a);
    PathMoveTo (cx + rMin * sx, cy + rMin * sy);
    PathLineTo (cx + rMax * sx, cy + rMax * sy);
}

void IGraphics::PathConvexPolygon (const float* x, const float* y, int n)
{
    // Missing arrays or fewer than two points add nothing to the path. Both arrays must hold n
    // values; the convex shape is not checked.
    if (! x || ! y || n < 2)
        return;
    PathMoveTo (x[0], y[0]);
    for (int i = 1; i < n; ++i)
        PathLineTo (x[i], y[i]);
    PathClose();
}

void IGraphics::DrawLine (const IColor& color, float x1, float y1, float x2, float y2,
                          const IBlend* blend, float thickness)
{
    PathClear();
    PathLine (x1, y1, x2, y2);
    PathStroke (color, thickness, {}, blend);
}

void IGraphics::DrawHorizontalLine (const IColor& color, const IRECT& bounds, float p,
                                    const IBlend* blend, float thickness)
{
    // p runs from the bottom (0) to the top (1) and is clamped to that range: between T = 0 and B
    // = 100, 0.25 gives y = 75.
    const float y = bounds.B - bounds.H() * std::clamp (p, 0.f, 1.f);
    DrawLine (color, bounds.L, y, bounds.R, y, blend, thickness);
}

void IGraphics::DrawVerticalLine (const IColor& color, const IRECT& bounds, float p,
                                  const IBlend* blend, float thickness)
{
    // Here p runs from left to right: 0.25 between L = 0 and R = 200 gives x = 50.
    const float x = bounds.L + bounds.W() * std::clamp (p, 0.f, 1.f);
    DrawLine (color, x, bounds.T, x, bounds.B, blend, thickness);
}

// Takes y as a position in units, not as a fraction of a rectangle, so nothing is clamped.
void IGraphics::DrawHorizontalLine (const IColor& color, float y, float left, float right,
                                    const IBlend* blend, float thickness)
{
    DrawLine (color, left, y, right, y, blend, thickness);
}

void IGraphics::DrawVerticalLine (const IColor& color, float x, float top, float bottom,
                                  const IBlend* blend, float thickness)
{
    DrawLine (color, x, top, x, bottom, blend, thickness);
}

void IGraphics::DrawRadialLine (const IColor& color, float cx, float cy, float angle, float rMin,
                                float rMax, const IBlend* blend, float thickness)
{
    PathClear();
    PathRadialLine (cx, cy, angle, rMin, rMax);
    PathStroke (color, thickness, {}, blend);
}

void IGraphics::DrawRect (const IColor& color, const IRECT& bounds, const IBlend* blend,
                          float thickness)
{
    PathClear();
    PathRect (bounds);
    // Empty options mean butt caps, mitred corners, no dashes and a path that is not kept. The
    // line is centred on the edge, so half its thickness falls outside bounds.
    PathStroke (color, thickness, {}, blend);
}

void IGraphics::FillRect (const IColor& color, const IRECT& bounds, const IBlend* blend)
{
    PathClear();
    PathRect (bounds);
    // Default options fill with the winding rule and do not keep the path for another call.
    PathFill (color, {}, blend);
}

void IGraphics::DrawRoundRect (const IColor& color, const IRECT& bounds, float cr,
                               const IBlend* blend, float thickness)
{
    PathClear();
    PathRoundRect (bounds, cr);
    PathStroke (color, thickness, {}, blend);
}

void IGraphics::FillRoundRect (const IColor& color, const IRECT& bounds, float cr,
                               const IBlend* blend)
{
    PathClear();
    // The radius is limited by PathRoundRect, so a very large cr gives fully rounded ends.
    PathRoundRect (bounds, cr);
    PathFill (color, {}, blend);
}

void IGraphics::DrawCircle (const IColor& color, float cx, float cy, float r, const IBlend* blend,
                            float thickness)
{
    PathClear();
    PathCircle (cx, cy, r);
    PathStroke (color, thickness, {}, blend);
}

void IGraphics::FillCircle (const IColor& color, float cx, float cy, float r, const IBlend* blend)
{
    PathClear();
    PathCircle (cx, cy, r);
    PathFill (color, {}, blend);
}

void IGraphics::DrawEllipse (const IColor& color, const IRECT& bounds, const IBlend* blend,
                             float thickness)
{
    PathClear();
    // An empty rectangle adds no shape, so the stroke below has nothing to draw.
    PathEllipse (bounds);
    PathStroke (color, thickness, {}, blend);
}

void IGraphics::FillEllipse (const IColor& color, const IRECT& bounds, const IBlend* blend)
{
    PathClear();
    PathEllipse (bounds);
    PathFill (color, {}, blend);
}

void IGraphics::DrawArc (const IColor& color, float cx, float cy, float r, float a1, float a2,
                         const IBlend* blend, float thickness)
{
    PathClear();
    const float a = a1 * degreesToRadians;
    // Moves to the point where the arc begins, using the same angle convention: with a1 = 90 and r
    // = 10 that is (cx + 10, cy). The path stays open, so only the curve is stroked.
    PathMoveTo (cx + r * std::sin (a), cy - r * std::cos (a));
    PathArc (cx, cy, r, a1, a2);
    PathStroke (color, thickness, {}, blend);
}

void IGraphics::FillArc (const IColor& color, float cx, float cy, float r, float a1, float a2,
                         const IBlend* blend)
{
    PathClear();
    // Starting at the centre and closing the path adds both straight edges, which makes a pie
    // slice rather than the area between arc and chord.
    PathMoveTo (cx, cy);
    PathArc (cx, cy, r, a1, a2);
    PathClose();
    PathFill (color, {}, blend);
}

} // namespace iplug::igraphics
