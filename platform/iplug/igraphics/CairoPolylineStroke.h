#pragma once

#include "platform/iplug/igraphics/CoverageRaster.h"
#include "platform/iplug/igraphics/IGraphicsStructs.h"
#include "platform/iplug/igraphics/PolylineStroker.h"
#include "platform/iplug/igraphics/TraceStroke.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace iplug::igraphics::detail
{

/**
 * The renderer's current path, and the stroke of long paths of straight segments (traces of
 * thousands of segments) by its own coverage raster, which Cairo then composites as a mask with
 * the source, operator and clip it would have used. Cairo's scan converter slows down with every
 * edge active in a row, and a trace has a thousand or more in each; here the cost follows the
 * rows each edge spans. An oscilloscope's trace with butt ends goes column by column instead
 * (TraceStroke), as the union of its parts.
 *
 * While the path holds straight segments only it is kept here, its points as given with the
 * transforms they were given under, and Cairo gets it only when it must draw it (a fill, a
 * stroke left to Cairo): a trace stroked here never passes through Cairo's path. Once a curve
 * or an arc joins the path, Cairo gets everything at once. Each point goes to device pixels by
 * Cairo's transform when it was added, as Cairo itself keeps its path. [main thread]
 */
class CairoPolylineStroke
{
public:
    /** Paths with fewer segments are left to Cairo. */
    static constexpr std::size_t MinSegments = 128;

    /** Starts a new path; the caller clears Cairo's. */
    void clear() noexcept;
    /** Adds a point in user coordinates of cr. */
    void moveTo (cairo_t* cr, float x, float y)
    {
        if (immediate)
            cairo_move_to (cr, double (x), double (y));
        else
            addPoint (cr, Op::Move, x, y);
    }
    /** A line to the point; without a current point, a move to it (as Cairo does). */
    void lineTo (cairo_t* cr, float x, float y)
    {
        if (immediate)
            cairo_line_to (cr, double (x), double (y));
        else
            addPoint (cr, added > 0 ? Op::Line : Op::Move, x, y);
    }
    void close (cairo_t* cr);
    /** A curve or an arc comes next: Cairo gets the path so far, and the rest as it comes. */
    void beginCurves (cairo_t* cr);
    /** Cairo's path must hold the whole path now (before Cairo fills or strokes it). */
    void flush (cairo_t* cr);
    /** The transform of cr may have changed since the last point. */
    void transformChanged() noexcept { matrixValid = false; }

    /** Strokes the path on cr with source (already set up for cr's user space) and op when it
     *  qualifies: straight segments only, at least MinSegments of them, no dashes, butt or
     *  square caps, miter or bevel joins, a transform that only scales evenly and translates.
     *  Returns false when Cairo must stroke it instead (after flush). */
    bool stroke (cairo_t* cr, cairo_pattern_t* source, cairo_operator_t op, float thickness,
                 const IStrokeOptions& options);

    /** The path in device pixels. */
    const PolylinePath& getPath();
    /** Moves and lines added since the path was cleared. */
    std::size_t pointsAdded() const noexcept { return added; }

private:
    enum class Op : std::uint8_t
    {
        Move,
        Line,
        Close
    };
    // A point as given, in user coordinates.
    struct Pending
    {
        Op op;
        float x;
        float y;
    };
    // The transform of the points from pending[first] on, up to the next run's.
    struct Run
    {
        std::size_t first;
        cairo_matrix_t matrix;
    };

    // Every pending entry, a close too, lies in a run.
    void record (cairo_t* cr, Op op, float x, float y)
    {
        if (! matrixValid)
            newRun (cr);
        pending.push_back ({op, x, y});
    }
    void addPoint (cairo_t* cr, Op op, float x, float y)
    {
        record (cr, op, x, y);
        ++added;
    }
    void newRun (cairo_t* cr);
    // Calls f (op, x, y) with each pending point's device coordinates from pending[from] on.
    template <typename F>
    void forEachDevicePoint (std::size_t from, F const& f) const;
    // The pending points not in path yet go into it.
    void build();
    // The trace's points in device pixels straight from pending, when it holds every point of
    // the path (none went to Cairo) as subpaths of a move and three lines; null otherwise.
    PolylinePath::Point const* tracePoints();
    // The trace read last blended straight into cr's image, when source is a solid colour over
    // the pixels of an ARGB32 image clipped to one rectangle of whole pixels; false otherwise.
    bool strokeTraceOver (cairo_t* cr, cairo_pattern_t* source, cairo_operator_t op,
                          float halfWidth, StrokeJoin join, float miterLimit, int left, int top,
                          int width, int height);

    // The points in device pixels: every point Cairo got, then pending[0, built).
    PolylinePath path;
    // Points not given to Cairo yet, and the transforms they were given under.
    std::vector<Pending> pending;
    std::vector<Run> runs;
    std::size_t built = 0;
    // Moves and lines since the path was cleared, in pending or given to Cairo.
    std::size_t added = 0;
    // A curve joined the path: Cairo holds it and gets every later part at once.
    bool immediate = false;
    bool matrixValid = false;
    std::vector<PolylinePath::Point> traceDevicePoints;
    CoverageRaster raster;
    TraceStroke trace;
    std::vector<std::uint8_t> mask;
};

} // namespace iplug::igraphics::detail
