/*
 * Draws vector paths with Cairo into an ARGB32 image and hands that image to the window backend.
 * Path calls go through a polyline helper, which works next to Cairo's own path in cr; fills and
 * strokes turn a pattern into a Cairo source, paint it and then drop the path unless told to
 * preserve it. Every change of the transform made here is reported to the helper, and NewPath
 * clears both paths together. A frame runs as BeginDraw, drawing, EndDraw, with PresentArea
 * showing pixels that EndDraw has flushed. Resizing replaces surface and context, so no saved
 * state or path survives it.
 */
#include "platform/iplug/igraphics/IGraphicsCairo.h"
#include "platform/iplug/igraphics/CairoAxisLine.h"
#include "platform/iplug/igraphics/CairoDetail.h"
#include "platform/iplug/igraphics/CairoPolylineStroke.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace iplug::igraphics
{

namespace
{
using detail::degreesToRadians;
using detail::toOperator;

// A Cairo source for the pattern with every alpha scaled by weight; null paints nothing.
cairo_pattern_t* makeSource (const IPattern& p, float weight)
{
    // Past this check front() is valid below, and a gradient has at least one stop. The caller
    // owns the returned pattern and must destroy it.
    if (p.mStops.empty())
        return nullptr;
    // Weight scales alpha only: a stop with alpha 0.8 at weight 0.5 enters with 0.4. Offsets
    // outside 0 to 1 are pulled to the nearest end.
    const auto addStops = [&p, weight] (cairo_pattern_t* cp)
    {
        for (const IColorStop& s : p.mStops)
            cairo_pattern_add_color_stop_rgba (cp, std::clamp (s.mOffset, 0.f, 1.f), s.mColor.Rf(),
                                               s.mColor.Gf(), s.mColor.Bf(),
                                               s.mColor.Af() * weight);
    };
    cairo_pattern_t* cp = nullptr;
    switch (p.mType)
    {
        case EPatternType::Solid:
        {
            // Only the first stop counts for a solid colour. Returning here skips the stops and
            // the extend mode, which apply to gradients.
            const IColor& c = p.mStops.front().mColor;
            return cairo_pattern_create_rgba (c.Rf(), c.Gf(), c.Bf(), c.Af() * weight);
        }
        case EPatternType::Linear:
            cp = cairo_pattern_create_linear (p.mX1, p.mY1, p.mX2, p.mY2);
            break;
        case EPatternType::Radial:
            // A radial gradient needs a positive radius; otherwise there is no source and the
            // caller paints nothing.
            if (p.mRadius <= 0.f)
                return nullptr;
            // Both circles share one centre, the inner with radius 0, so offset 0 lies at the
            // centre and offset 1 at mRadius.
            cp = cairo_pattern_create_radial (p.mX1, p.mY1, 0.0, p.mX1, p.mY1, p.mRadius);
            break;
    }
    addStops (cp);
    switch (p.mExtend)
    {
        case EPatternExtend::None:
            cairo_pattern_set_extend (cp, CAIRO_EXTEND_NONE);
            break;
        case EPatternExtend::Repeat:
            cairo_pattern_set_extend (cp, CAIRO_EXTEND_REPEAT);
            break;
        case EPatternExtend::Reflect:
            cairo_pattern_set_extend (cp, CAIRO_EXTEND_REFLECT);
            break;
        case EPatternExtend::Pad:
            cairo_pattern_set_extend (cp, CAIRO_EXTEND_PAD);
            break;
    }
    return cp;
}

// Angle in degrees (0 up, clockwise) to Cairo's radians (0 along +x, clockwise on screen).
double toCairoAngle (float degrees)
{
    // The quarter turn moves zero from up to +x: 0 degrees becomes -90, which points up with y
    // growing downwards, and 90 becomes 0, to the right.
    return (static_cast<double> (degrees) - 90.0) * degreesToRadians;
}
} // namespace

IGraphicsCairo::IGraphicsCairo (IGEditorDelegate& dlg, int w, int h, int framesPerSecond, float s)
    : IGraphics (dlg, w, h, framesPerSecond, s)
    , polylines (std::make_unique<detail::CairoPolylineStroke>())
{
    ResizeSurface (WidthPixels(), HeightPixels());
}

IGraphicsCairo::~IGraphicsCairo()
{
    // Controls may draw or measure while they are destroyed; remove them first.
    RemoveAllControls();
    if (cr)
        cairo_destroy (cr);
    if (surface)
        cairo_surface_destroy (surface);
    // Drops the map's reference to each face; Cairo frees a face once nothing else refers to it.
    for (auto& [id, face] : fonts)
        cairo_font_face_destroy (face);
}

void IGraphicsCairo::ResetContext()
{
    if (cr)
        cairo_destroy (cr);
    cr = cairo_create (surface);
    cairo_scale (cr, GetDrawScale(), GetDrawScale());
    cairo_set_antialias (cr, CAIRO_ANTIALIAS_GOOD);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias (options, CAIRO_ANTIALIAS_GRAY);
    // Unhinted metrics keep text extents proportional to the scale.
    cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style (options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_set_font_options (cr, options);
    cairo_font_options_destroy (options);
    // A fresh context has no saved states. With the count at zero, an EndDraw for a frame begun on
    // the old context skips the restore, which would have no matching save.
    drawDepth = 0;
    // The helper must hear of the new context's transform as of any other change.
    polylines->transformChanged();
}

void IGraphicsCairo::ResizeSurface (int widthPixels, int heightPixels)
{
    if (cr)
    {
        cairo_destroy (cr);
        // Null keeps ResetContext from destroying the same context again.
        cr = nullptr;
    }
    // The old surface may sit on the backend's previous buffer, which is valid only until the next
    // GetDrawingBuffer call. Context and surface therefore both go before a new buffer is
    // requested.
    if (surface)
        cairo_surface_destroy (surface);
    // At least one pixel each way, so an editor of zero size still gets a surface to draw on.
    const int w = std::max (1, widthPixels);
    const int h = std::max (1, heightPixels);
    // A backend buffer is taken only when its rows hold w pixels of 4 bytes and stay 4-byte
    // aligned: for w = 101 the stride must be at least 404. Otherwise Cairo allocates its own
    // memory.
    int stride = 0;
    // The window's own memory when it offers it: presenting then copies nothing.
    if (unsigned char* pixels = GetBackend().GetDrawingBuffer (w, h, stride);
        pixels != nullptr && stride >= w * 4 && stride % 4 == 0)
        surface = cairo_image_surface_create_for_data (pixels, CAIRO_FORMAT_ARGB32, w, h, stride);
    else
        surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
    ResetContext();
}

// Limits the frame to the dirty rectangles. They are in device pixels, so the clip is built under
// the identity matrix and the scale to units is applied only afterwards. The save is undone by
// EndDraw.
void IGraphicsCairo::BeginDraw (const DirtyRegion& region)
{
    cairo_save (cr);
    cairo_identity_matrix (cr);
    NewPath();
    // Stays true only while each rectangle lies under an opaque panel. The rectangles are divided
    // by the draw scale for that test, since it works in units; one uncovered rectangle clears the
    // whole clip.
    bool covered = true;
    for (const IRECT& px : region.getRects())
    {
        cairo_rectangle (cr, px.L, px.T, px.W(), px.H());
        covered = covered && CoveredByOpaquePanel (px.GetScaled (1.f / GetDrawScale()));
    }
    cairo_clip (cr);
    // Under an opaque panel the old pixels are painted over anyway.
    if (! covered)
    {
        // CLEAR makes the clipped pixels transparent, so translucent drawing does not pile up on
        // the last frame. OVER must be set again before the controls draw.
        cairo_set_operator (cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint (cr);
        cairo_set_operator (cr, CAIRO_OPERATOR_OVER);
    }
    cairo_scale (cr, GetDrawScale(), GetDrawScale());
    polylines->transformChanged();
    ++drawDepth;
}

void IGraphicsCairo::EndDraw()
{
    // Without a matching BeginDraw there is nothing to restore. The restore brings back the clip
    // and transform from before the frame.
    if (drawDepth > 0)
    {
        cairo_restore (cr);
        polylines->transformChanged();
        --drawDepth;
    }
    // Cairo's save and restore leave the path alone, so a path left over from the frame is dropped
    // here.
    NewPath();
    // Finishes pending drawing, so that the pixel memory can be read directly.
    cairo_surface_flush (surface);
}

// Passes the whole image along with px, the changed part. It does no flush of its own and relies
// on the one in EndDraw.
void IGraphicsCairo::PresentArea (const IRECT& px)
{
    GetBackend().Present (
        cairo_image_surface_get_data (surface), cairo_image_surface_get_stride (surface),
        cairo_image_surface_get_width (surface), cairo_image_surface_get_height (surface), px);
}

void IGraphicsCairo::NewPath()
{
    cairo_new_path (cr);
    polylines->clear();
}

void IGraphicsCairo::PathClear() { NewPath(); }

void IGraphicsCairo::PathClose() { polylines->close (cr); }

void IGraphicsCairo::PathMoveTo (float x, float y) { polylines->moveTo (cr, x, y); }

void IGraphicsCairo::PathLineTo (float x, float y) { polylines->lineTo (cr, x, y); }

void IGraphicsCairo::PathCubicBezierTo (float c1x, float c1y, float c2x, float c2y, float x2,
                                        float y2)
{
    // Comes before the current point is queried: the helper is given cr here, and the query must
    // see the path as the helper leaves it.
    polylines->beginCurves (cr);
    if (! cairo_has_current_point (cr))
        cairo_move_to (cr, c1x, c1y);
    cairo_curve_to (cr, c1x, c1y, c2x, c2y, x2, y2);
}

void IGraphicsCairo::PathQuadraticBezierTo (float cx, float cy, float x2, float y2)
{
    polylines->beginCurves (cr);
    // Without a current point the curve starts at its own control point.
    double x0 = cx;
    double y0 = cy;
    if (cairo_has_current_point (cr))
        cairo_get_current_point (cr, &x0, &y0);
    else
        cairo_move_to (cr, cx, cy);
    // The quadratic as a cubic: control points two thirds of the way to the quadratic's.
    cairo_curve_to (cr, x0 + 2.0 / 3.0 * (cx - x0), y0 + 2.0 / 3.0 * (cy - y0),
                    x2 + 2.0 / 3.0 * (cx - x2), y2 + 2.0 / 3.0 * (cy - y2), x2, y2);
}

void IGraphicsCairo::PathArc (float cx, float cy, float r, float a1, float a2, EWinding winding)
{
    // A radius of zero or less adds nothing and leaves the path as it was.
    if (r <= 0.f)
        return;
    polylines->beginCurves (cr);
    // With a current point, Cairo first draws a straight line from it to the start of the arc. The
    // winding picks the direction of travel between the two angles.
    if (winding == EWinding::CW)
        cairo_arc (cr, cx, cy, r, toCairoAngle (a1), toCairoAngle (a2));
    else
        cairo_arc_negative (cr, cx, cy, r, toCairoAngle (a1), toCairoAngle (a2));
}

void IGraphicsCairo::PathFill (const IPattern& pattern, const IFillOptions& options,
                               const IBlend* blend)
{
    cairo_pattern_t* source = makeSource (pattern, BlendWeight (blend));
    if (source)
    {
        // The helper must flush before Cairo fills, because the fill uses the path held in cr.
        polylines->flush (cr);
        cairo_save (cr);
        cairo_set_source (cr, source);
        cairo_set_operator (cr, toOperator (blend));
        cairo_set_fill_rule (cr, options.mFillRule == EFillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                         : CAIRO_FILL_RULE_WINDING);
        // Preserving keeps the path for a later stroke; whether it goes is decided by mPreserve
        // below, also when nothing was painted.
        cairo_fill_preserve (cr);
        cairo_restore (cr);
        cairo_pattern_destroy (source);
    }
    if (! options.mPreserve)
        NewPath();
}

void IGraphicsCairo::PathStroke (const IPattern& pattern, float thickness,
                                 const IStrokeOptions& options, const IBlend* blend)
{
    // A line along an axis goes straight into the image, without a Cairo source.
    auto const drawn = thickness > 0.f && strokeAxisLine (pattern, thickness, options, blend);
    // Three ways are tried in turn: the direct axis line, the helper's stroke, then Cairo's. A
    // null source means the work is done or there is nothing to paint, and each source is
    // destroyed exactly once.
    cairo_pattern_t* source =
        thickness > 0.f && ! drawn ? makeSource (pattern, BlendWeight (blend)) : nullptr;
    if (source && polylines->stroke (cr, source, toOperator (blend), thickness, options))
    {
        cairo_pattern_destroy (source);
        source = nullptr;
    }
    if (source)
    {
        polylines->flush (cr);
        cairo_save (cr);
        cairo_set_source (cr, source);
        cairo_set_operator (cr, toOperator (blend));
        // The width is in units and scales with the current transform. All stroke settings lie
        // between save and restore, so a dash or cap does not leak into the next stroke.
        cairo_set_line_width (cr, thickness);
        cairo_set_miter_limit (cr, std::max (1.f, options.mMiterLimit));
        switch (options.mCapOption)
        {
            case ELineCap::Butt:
                cairo_set_line_cap (cr, CAIRO_LINE_CAP_BUTT);
                break;
            case ELineCap::Round:
                cairo_set_line_cap (cr, CAIRO_LINE_CAP_ROUND);
                break;
            case ELineCap::Square:
                cairo_set_line_cap (cr, CAIRO_LINE_CAP_SQUARE);
                break;
        }
        switch (options.mJoinOption)
        {
            case ELineJoin::Miter:
                cairo_set_line_join (cr, CAIRO_LINE_JOIN_MITER);
                break;
            case ELineJoin::Round:
                cairo_set_line_join (cr, CAIRO_LINE_JOIN_ROUND);
                break;
            case ELineJoin::Bevel:
                cairo_set_line_join (cr, CAIRO_LINE_JOIN_BEVEL);
                break;
        }
        const auto& dash = options.mDash.mArray;
        if (! dash.empty())
        {
            // Cairo takes dash lengths as doubles, hence the converted copy.
            std::vector<double> lengths (dash.begin(), dash.end());
            cairo_set_dash (cr, lengths.data(), static_cast<int> (lengths.size()),
                            options.mDash.mOffset);
        }
        cairo_stroke_preserve (cr);
        cairo_restore (cr);
        cairo_pattern_destroy (source);
    }
    if (! options.mPreserve)
        NewPath();
}

bool IGraphicsCairo::strokeAxisLine (const IPattern& pattern, float thickness,
                                     const IStrokeOptions& options, const IBlend* blend)
{
    // One line is two points.
    if (polylines->pointsAdded() != 2 || pattern.mType != EPatternType::Solid ||
        pattern.mStops.empty() || toOperator (blend) != CAIRO_OPERATOR_OVER)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix (cr, &m);
    // Accepts only a uniform, positive scale, with or without translation. Under rotation, skew or
    // uneven scaling, one factor could not give the line's width in pixels.
    if (m.xy != 0.0 || m.yx != 0.0 || m.xx != m.yy || ! (m.xx > 0.0))
        return false;
    // The half width is passed in device pixels: thickness 2 at a scale of 1.5 gives 0.5 * 2 * 1.5
    // = 1.5.
    const IColor& c = pattern.mStops.front().mColor;
    return detail::strokeAxisLine (cr, polylines->getPath(), c.Rf(), c.Gf(), c.Bf(),
                                   c.Af() * BlendWeight (blend), 0.5 * double (thickness) * m.xx,
                                   options);
}

// Saving changes no transform, so the helper is not told. The saved state includes the clip, so
// the matching restore also ends clips set by PathClipRegion in between.
void IGraphicsCairo::PathTransformSave() { cairo_save (cr); }

void IGraphicsCairo::PathTransformRestore()
{
    cairo_restore (cr);
    polylines->transformChanged();
}

void IGraphicsCairo::PathTransformTranslate (float x, float y)
{
    cairo_translate (cr, x, y);
    polylines->transformChanged();
}

void IGraphicsCairo::PathTransformScale (float s)
{
    cairo_scale (cr, s, s);
    polylines->transformChanged();
}

void IGraphicsCairo::PathTransformScaleXY (float sx, float sy)
{
    cairo_scale (cr, sx, sy);
    polylines->transformChanged();
}

void IGraphicsCairo::PathTransformRotate (float degrees)
{
    cairo_rotate (cr, degrees * degreesToRadians);
    polylines->transformChanged();
}

void IGraphicsCairo::PathClipRegion (const IRECT& r)
{
    if (r.Empty())
        return;
    // Cairo clips to its whole current path, so unfinished segments must go first. The new clip
    // intersects the present one and can only narrow it.
    NewPath();
    cairo_rectangle (cr, r.L, r.T, r.W(), r.H());
    cairo_clip (cr);
}

bool IGraphicsCairo::WritePNG (const std::string& path) const
{
    cairo_surface_flush (surface);
    return cairo_surface_write_to_png (surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

IColor IGraphicsCairo::GetPixel (int x, int y) const
{
    cairo_surface_flush (surface);
    const int w = cairo_image_surface_get_width (surface);
    const int h = cairo_image_surface_get_height (surface);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return COLOR_TRANSPARENT;
    const unsigned char* row =
        cairo_image_surface_get_data (surface) + y * cairo_image_surface_get_stride (surface);
    // Each pixel is one 32-bit word in native byte order with alpha in the top byte. Copying it as
    // a word makes the shifts below independent of the machine's endianness.
    std::uint32_t word = 0;
    std::memcpy (&word, row + 4 * x, sizeof (word));
    const int a = static_cast<int> (word >> 24);
    // Avoids dividing by zero below.
    if (a == 0)
        return COLOR_TRANSPARENT;
    // Undoes the premultiplication, rounding to nearest: with a = 128 and a stored 64, (64 * 255 +
    // 64) / 128 = 128. The mask drops the higher channels left by the shift.
    const auto unpremultiply = [a] (std::uint32_t v)
    { return std::clamp (static_cast<int> ((v & 0xFF) * 255 + a / 2) / a, 0, 255); };
    return {a, unpremultiply (word >> 16), unpremultiply (word >> 8), unpremultiply (word)};
}

std::unique_ptr<IGraphics> MakeGraphics (IGEditorDelegate& delegate, int width, int height, int fps,
                                         float scale)
{
    return std::make_unique<IGraphicsCairo> (delegate, width, height, fps, scale);
}

} // namespace iplug::igraphics
