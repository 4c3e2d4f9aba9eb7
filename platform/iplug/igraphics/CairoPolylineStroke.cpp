/*
 * Records a path's points with the transforms they came under, and converts them to device pixels
 * only when something needs them. forEachDevicePoint does that conversion for three users: build
 * fills path, flush replays the points into Cairo, and tracePoints makes a flat array for traces.
 * stroke then draws a long path in one of three ways: a trace blended straight into the image, a
 * trace rendered to a mask, or any other polyline rasterised to a mask. When it returns false
 * nothing has been drawn, and the caller must flush before Cairo strokes. After beginCurves points
 * go to Cairo directly and stroke declines.
 */
#include "platform/iplug/igraphics/CairoPolylineStroke.h"

#include "platform/iplug/igraphics/CairoDetail.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

namespace iplug::igraphics::detail
{

// The vectors keep their memory, so a path redrawn each frame soon stops allocating.
void CairoPolylineStroke::clear() noexcept
{
    path.clear();
    pending.clear();
    runs.clear();
    built = 0;
    added = 0;
    immediate = false;
    // The first point starts a run.
    matrixValid = false;
}

// record calls this only while matrixValid is false, so thousands of points under one transform
// cost a single matrix query. Runs start at strictly rising indices, which the binary search in
// forEachDevicePoint relies on.
void CairoPolylineStroke::newRun (cairo_t* cr)
{
    cairo_matrix_t matrix;
    cairo_get_matrix (cr, &matrix);
    if (! runs.empty() && runs.back().first == pending.size())
        runs.back().matrix = matrix;
    else
        runs.push_back ({pending.size(), matrix});
    matrixValid = true;
}

// Needs each pending entry from `from` on to lie in a run, as record ensures. With nothing left to
// visit the loop is skipped, so empty runs are never dereferenced. A close passes through with
// coordinates that mean nothing.
template <typename F>
void CairoPolylineStroke::forEachDevicePoint (std::size_t from, F const& f) const
{
    // Finds the first run that starts after `from`; the one before it holds the point. With runs
    // at 0 and 5, 8 points and from = 3, points 3 and 4 use the first run's matrix, then 5 to 7
    // the second's.
    auto run = std::upper_bound (runs.begin(), runs.end(), from,
                                 [] (std::size_t i, Run const& r) { return i < r.first; });
    for (auto i = from; i < pending.size(); ++run)
    {
        // The run that holds point i.
        auto const& m = std::prev (run)->matrix;
        auto const end = run == runs.end() ? pending.size() : run->first;
        for (; i < end; ++i)
        {
            auto const& p = pending[i];
            auto const x = double (p.x);
            auto const y = double (p.y);
            // As cairo_matrix_transform_point computes it, so that Cairo later gets the very
            // values it would have computed itself.
            auto const dx = m.xx * x + m.xy * y;
            auto const dy = m.yx * x + m.yy * y;
            f (p.op, dx + m.x0, dy + m.y0);
        }
    }
}

// Picks up where the last call stopped, so calling it again without new points costs next to
// nothing and adds no point twice.
void CairoPolylineStroke::build()
{
    forEachDevicePoint (built,
                        [this] (Op op, double x, double y)
                        {
                            if (op == Op::Move)
                                path.moveTo ({float (x), float (y)});
                            else if (op == Op::Line)
                                path.lineTo ({float (x), float (y)});
                            else
                                path.close();
                        });
    built = pending.size();
}

// Points added later show up in the returned path only after another call.
const PolylinePath& CairoPolylineStroke::getPath()
{
    build();
    return path;
}

// Leaves path alone, which may therefore lag behind pending when this succeeds. The buffer can be
// longer than the trace, so the caller takes the count from pending.
PolylinePath::Point const* CairoPolylineStroke::tracePoints()
{
    // Fewer entries than points added: some went to Cairo.
    auto const n = pending.size();
    // A flush empties pending but leaves added as it was, so the two then differ. A close is not
    // counted in added, so it makes them differ as well.
    if (n == 0 || n % 4 != 0 || added != n)
        return nullptr;
    for (std::size_t i = 0; i < n; i += 4)
        if (pending[i].op != Op::Move || pending[i + 1].op != Op::Line ||
            pending[i + 2].op != Op::Line || pending[i + 3].op != Op::Line)
            return nullptr;
    // Grown only: every point is written.
    if (traceDevicePoints.size() < n)
        traceDevicePoints.resize (n);
    auto* out = traceDevicePoints.data();
    forEachDevicePoint (0, [&out] (Op, double x, double y) { *out++ = {float (x), float (y)}; });
    return traceDevicePoints.data();
}

void CairoPolylineStroke::close (cairo_t* cr)
{
    if (immediate)
    {
        cairo_close_path (cr);
        return;
    }
    // The coordinates are placeholders, as a close uses none.
    record (cr, Op::Close, 0.f, 0.f);
}

void CairoPolylineStroke::flush (cairo_t* cr)
{
    if (pending.empty())
        return;
    // Has to come before pending is cleared, or path would lose the points not yet built.
    build();
    cairo_save (cr);
    // The points are already in device pixels; under cr's own matrix they would be transformed
    // twice. The path is not part of the state that save and restore cover, so it survives the
    // restore.
    cairo_identity_matrix (cr);
    forEachDevicePoint (0,
                        [cr] (Op op, double x, double y)
                        {
                            switch (op)
                            {
                                case Op::Move:
                                    cairo_move_to (cr, x, y);
                                    break;
                                case Op::Line:
                                    cairo_line_to (cr, x, y);
                                    break;
                                case Op::Close:
                                    cairo_close_path (cr);
                                    break;
                            }
                        });
    cairo_restore (cr);
    // Emptied so that a second flush can't give Cairo the same points again. added stays, so a
    // following lineTo still continues the path instead of starting with a move.
    pending.clear();
    runs.clear();
    built = 0;
    // The next point starts a run of its own.
    matrixValid = false;
}

void CairoPolylineStroke::beginCurves (cairo_t* cr)
{
    // The recorded points must reach Cairo before anything that is sent to it directly, or the
    // path would be out of order.
    flush (cr);
    immediate = true;
    path.markCurved();
}

// Cheap refusals come first, then the bounds, then the drawing. The width follows cr's transform
// at the time of the stroke, whatever the points were added under.
bool CairoPolylineStroke::stroke (cairo_t* cr, cairo_pattern_t* source, cairo_operator_t op,
                                  float thickness, const IStrokeOptions& options)
{
    if (immediate || options.mDash.GetCount() > 0 || options.mCapOption == ELineCap::Round ||
        options.mJoinOption == ELineJoin::Round)
        return false;
    // A trace's points come straight from the points as given; any other path is built.
    auto const* quads = tracePoints();
    if (quads == nullptr)
        build();
    auto const count = quads != nullptr ? pending.size() : path.getPoints().size();
    auto const* points = quads != nullptr ? quads : path.getPoints().data();
    // Each group of four points is a move and three lines: 172 points make 129 segments and
    // qualify, 168 make 126 and do not.
    auto const segments = quads != nullptr ? count / 4 * 3 : path.numSegments();
    if (! path.isPolyline() || segments < MinSegments)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix (cr, &m);
    // With one positive scale on both axes the pen keeps its shape, so a single half width
    // describes it. A NaN scale fails too, as it differs from itself.
    if (m.xy != 0.0 || m.yx != 0.0 || m.xx != m.yy || m.xx <= 0.0)
        return false;

    auto const halfWidth = 0.5 * double (thickness) * m.xx;
    // A miter reaches at most miterLimit half widths from its point: half width 1.5 and limit 4
    // give a pad of 1.5 * 4 + 2 = 8 pixels.
    auto const miterLimit = std::max (1.0, double (options.mMiterLimit));
    // Room for the widest miter and the square caps.
    auto const pad = halfWidth * std::max (miterLimit, std::sqrt (2.0)) + 2.0;
    // The points' bounds, two points at a time (a NaN is passed over).
    auto lo = _mm_set1_ps (HUGE_VALF);
    auto hi = _mm_set1_ps (-HUGE_VALF);
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2)
    {
        // Loads x, y, x, y of two neighbouring points. _mm_min_ps and _mm_max_ps return their
        // second operand when either is NaN, so the running bound has to come second.
        auto const pair = _mm_loadu_ps (&points[i].x);
        lo = _mm_min_ps (pair, lo);
        hi = _mm_max_ps (pair, hi);
    }
    // An odd last point is doubled, since loading a pair would read past the array.
    if (i < count)
    {
        auto const pair = _mm_setr_ps (points[i].x, points[i].y, points[i].x, points[i].y);
        lo = _mm_min_ps (pair, lo);
        hi = _mm_max_ps (pair, hi);
    }
    // Folds the upper point's lanes onto the lower's, leaving x in lane 0 and y in lane 1.
    lo = _mm_min_ps (lo, _mm_movehl_ps (lo, lo));
    hi = _mm_max_ps (hi, _mm_movehl_ps (hi, hi));
    auto const minX = double (_mm_cvtss_f32 (lo));
    auto const minY = double (_mm_cvtss_f32 (_mm_shuffle_ps (lo, lo, 1)));
    auto const maxX = double (_mm_cvtss_f32 (hi));
    auto const maxY = double (_mm_cvtss_f32 (_mm_shuffle_ps (hi, hi, 1)));
    double clipL = 0.0;
    double clipT = 0.0;
    double clipR = 0.0;
    double clipB = 0.0;
    cairo_save (cr);
    cairo_identity_matrix (cr);
    cairo_clip_extents (cr, &clipL, &clipT, &clipR, &clipB);
    cairo_restore (cr);
    auto* target = cairo_get_target (cr);
    if (cairo_surface_get_type (target) == CAIRO_SURFACE_TYPE_IMAGE)
    {
        // Keeps the mask from growing beyond the image.
        clipR = std::min (clipR, double (cairo_image_surface_get_width (target)));
        clipB = std::min (clipB, double (cairo_image_surface_get_height (target)));
    }
    auto const left = std::max (std::floor (minX - pad), std::floor (clipL));
    auto const top = std::max (std::floor (minY - pad), std::floor (clipT));
    auto const right = std::min (std::ceil (maxX + pad), std::ceil (clipR));
    auto const bottom = std::min (std::ceil (maxY + pad), std::ceil (clipB));
    // Bounds made of NaN points alone stay at infinity the wrong way round, and end here as well.
    if (! (right > left && bottom > top))
        return true; // nothing of it can show

    auto const width = static_cast<int> (right - left);
    auto const height = static_cast<int> (bottom - top);
    auto const join =
        options.mJoinOption == ELineJoin::Bevel ? StrokeJoin::Bevel : StrokeJoin::Miter;
    // read leaves its result in trace, and both ways of rendering below use it, so it must succeed
    // first.
    auto const isTrace = options.mCapOption == ELineCap::Butt &&
                         (quads != nullptr ? trace.read (quads, count / 4, float (halfWidth))
                                           : trace.read (path, float (halfWidth)));
    // False here only means that the blend needs Cairo; the trace read above is then rendered to a
    // mask.
    if (isTrace && strokeTraceOver (cr, source, op, float (halfWidth), join, float (miterLimit),
                                    static_cast<int> (left), static_cast<int> (top), width, height))
        return true;
    // Cairo sets the row alignment of its surfaces, so the stride may exceed the width.
    auto const stride = cairo_format_stride_for_width (CAIRO_FORMAT_A8, width);
    // Grown only: the resolve writes every byte it uses.
    auto const maskSize = static_cast<std::size_t> (stride) * static_cast<std::size_t> (height);
    if (mask.size() < maskSize)
        mask.resize (maskSize);
    if (isTrace)
        trace.render (float (halfWidth), join, float (miterLimit), static_cast<int> (left),
                      static_cast<int> (top), width, height, mask.data(), stride);
    else
    {
        // When the points came from tracePoints but were not read as a trace, path may still lack
        // them.
        build();
        raster.reset (static_cast<int> (left), static_cast<int> (top), width, height);
        strokePolylines (path, float (halfWidth),
                         options.mCapOption == ELineCap::Square ? StrokeCap::Square
                                                                : StrokeCap::Butt,
                         join, float (miterLimit), raster);
        raster.resolve (mask.data(), stride);
    }

    // The surface borrows the mask's memory, so it is destroyed before the mask can be resized.
    cairo_surface_t* coverage =
        cairo_image_surface_create_for_data (mask.data(), CAIRO_FORMAT_A8, width, height, stride);
    cairo_save (cr);
    // Set before the identity matrix, because Cairo ties a pattern to the user space in force when
    // it becomes the source; the other order would shift or scale a gradient.
    cairo_set_source (cr, source);
    cairo_set_operator (cr, op);
    cairo_identity_matrix (cr);
    cairo_mask_surface (cr, coverage, left, top);
    cairo_restore (cr);
    cairo_surface_destroy (coverage);
    return true;
}

// Every test comes before the first write, so after false the caller can still composite through a
// mask.
bool CairoPolylineStroke::strokeTraceOver (cairo_t* cr, cairo_pattern_t* source,
                                           cairo_operator_t op, float halfWidth, StrokeJoin join,
                                           float miterLimit, int left, int top, int width,
                                           int height)
{
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double alpha = 0.0;
    // Reading the colour fails for gradients and surfaces, which leaves those to Cairo.
    if (op != CAIRO_OPERATOR_OVER ||
        cairo_pattern_get_rgba (source, &red, &green, &blue, &alpha) != CAIRO_STATUS_SUCCESS)
        return false;
    auto* target = directImage (cr);
    if (target == nullptr)
        return false;
    // One rectangle of whole pixels, which holds the area (cut to the clip's extents).
    cairo_rectangle_list_t* clip = deviceClipRectangles (cr);
    auto const wholeRectangle = [clip]
    {
        // An edge inside a pixel, such as x = 10.5, would need partial clip coverage, which the
        // direct blend does not apply.
        if (clip->status != CAIRO_STATUS_SUCCESS || clip->num_rectangles != 1)
            return false;
        auto const& r = clip->rectangles[0];
        return std::floor (r.x) == r.x && std::floor (r.y) == r.y &&
               std::floor (r.width) == r.width && std::floor (r.height) == r.height;
    }();
    cairo_rectangle_list_destroy (clip);
    if (! wholeRectangle)
        return false;

    auto const pixel = solidSource (red, green, blue, alpha);
    cairo_surface_flush (target);
    auto const stride = cairo_image_surface_get_stride (target);
    // Address of the area's first pixel, at 4 bytes each: top 2, left 3 and stride 400 give an
    // offset of 812.
    auto* origin = cairo_image_surface_get_data (target) + std::ptrdiff_t (top) * stride +
                   std::ptrdiff_t (left) * 4;
    trace.render (halfWidth, join, miterLimit, left, top, width, height,
                  TraceStroke::SolidOver{origin, stride, pixel});
    // Cairo can't see direct writes, so it is told which pixels changed.
    cairo_surface_mark_dirty_rectangle (target, left, top, width, height);
    return true;
}

} // namespace iplug::igraphics::detail
