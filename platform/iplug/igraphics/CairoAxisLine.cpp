/*
 * Draws a horizontal or vertical two-point stroke by blending its rectangle into the image's
 * pixels. strokeAxisLine first rules out what it can't handle, and returns false before any pixel
 * is touched. It then turns the segment into a box in device pixels, rounds that to Cairo's grid,
 * cuts it to each clip rectangle and hands each non-empty part to blendBox. There a pixel's
 * coverage is its horizontal overlap times its vertical one, so the column overlaps are computed
 * once and combined with each row's.
 */
#include "platform/iplug/igraphics/CairoAxisLine.h"

#include "platform/iplug/igraphics/CairoDetail.h"
#include "platform/iplug/igraphics/PixelBlend.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace iplug::igraphics::detail
{

namespace
{
// Cairo keeps coordinates in 24.8 fixed point.
double toFixedGrid (double v) { return std::nearbyint (v * 256.0) / 256.0; }

struct Box
{
    double left;
    double top;
    double right;
    double bottom;
};

// The coverage of pixel index i (its span [i, i + 1]) by [lo, hi].
inline double overlap (int i, double lo, double hi)
{
    return std::max (0.0, std::min (hi, double (i + 1)) - std::max (lo, double (i)));
}

// Rounds an area of 0 to 1 to the nearest of 0..255, halves up: 0.5 gives 127.5 + 0.5, so 128.
inline std::uint32_t toCoverage (double area)
{
    return static_cast<std::uint32_t> (area * 255.0 + 0.5);
}

// in over n pixels, four at a time.
void overRun (std::uint32_t* pixels, int n, std::uint32_t in)
{
    if (in == 0)
        return; // nothing over them
    // The whole run shares one source, so one factor, 255 less its alpha, serves every channel of
    // every pixel.
    auto const keep = _mm_set1_epi16 (static_cast<short> (255 - (in >> 24)));
    auto const source = _mm_set1_epi32 (static_cast<int> (in));
    auto const zero = _mm_setzero_si128();
    auto const scaled = [&] (__m128i bytes) { return multiply16 (bytes, keep); };
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        auto* p = reinterpret_cast<__m128i*> (pixels + i);
        auto const d = _mm_loadu_si128 (p);
        auto const lo = scaled (_mm_unpacklo_epi8 (d, zero));
        auto const hi = scaled (_mm_unpackhi_epi8 (d, zero));
        _mm_storeu_si128 (p, _mm_adds_epu8 (_mm_packus_epi16 (lo, hi), source));
    }
    // The up to three pixels left over: a run of 7 takes one step of four above and three here.
    for (; i < n; ++i)
        pixels[i] = over (in, pixels[i]);
}

// Source over the pixels of the box within the image's columns and rows [0, width) x [0, height).
void blendBox (std::uint8_t* data, int stride, int width, int height, Box const& box,
               std::uint32_t source)
{
    // Every column and row the box touches, cut to the image: left 2.25 and right 5.5 give x0 = 2
    // and x1 = 6, so columns 2 to 5.
    auto const x0 = std::max (0, static_cast<int> (std::floor (box.left)));
    auto const x1 = std::min (width, static_cast<int> (std::ceil (box.right)));
    auto const y0 = std::max (0, static_cast<int> (std::floor (box.top)));
    auto const y1 = std::min (height, static_cast<int> (std::ceil (box.bottom)));
    if (x1 <= x0 || y1 <= y0)
        return;
    // The first and the last column may be partly covered, the ones between are whole.
    auto const last = x1 - 1;
    // When the box lies within one column both edges count here: 2.25 to 2.75 covers 0.5 of column
    // 2.
    auto const firstCover = overlap (x0, box.left, box.right);
    auto const lastCover = overlap (last, box.left, box.right);
    // Rows in full: the first and last columns' sources are the same on each.
    auto const firstIn = sourceIn (source, toCoverage (firstCover));
    auto const lastIn = sourceIn (source, toCoverage (lastCover));
    // Two to four columns (a vertical line a pixel or two wide): the pixels of a full row at
    // once, rounded as over rounds; a lane with no source keeps its pixel.
    auto const columns = last - x0 + 1;
    // Three or four columns are loaded and stored as 16 bytes from x0, so four pixels must fit in
    // the row. With width 10 and x0 = 7, three columns would reach past its end and take the
    // general way.
    auto const narrow = columns == 2 || (columns > 2 && columns <= 4 && x0 + 4 <= width);
    // The first column's source, the whole columns', the last one's; none past it.
    std::uint32_t in[4]{};
    if (narrow)
    {
        // The ends are set after the fill, since they replace its first and last entries; with two
        // columns they replace both.
        std::fill_n (in, columns, source);
        in[0] = firstIn;
        in[columns - 1] = lastIn;
    }
    auto const rowIn = _mm_loadu_si128 (reinterpret_cast<__m128i const*> (in));
    auto const zero = _mm_setzero_si128();
    auto const keepLo = keepUnder16 (_mm_unpacklo_epi8 (rowIn, zero));
    auto const keepHi = keepUnder16 (_mm_unpackhi_epi8 (rowIn, zero));
    for (int y = y0; y < y1; ++y)
    {
        auto const rowCover = overlap (y, box.top, box.bottom);
        // Exact comparison holds: for a row wholly inside the box, overlap subtracts neighbouring
        // integers.
        auto const full = rowCover == 1.0;
        auto* row = reinterpret_cast<std::uint32_t*> (data + std::ptrdiff_t (stride) * y);
        if (full && narrow)
        {
            auto* p = reinterpret_cast<__m128i*> (row + x0);
            if (columns == 2)
            {
                // Only 8 bytes are read and written, so the pixel to the right of the pair is
                // never touched.
                auto const under = _mm_unpacklo_epi8 (_mm_loadl_epi64 (p), zero);
                _mm_storel_epi64 (
                    p, _mm_adds_epu8 (_mm_packus_epi16 (multiply16 (under, keepLo), zero), rowIn));
            }
            else
            {
                auto const under = _mm_loadu_si128 (p);
                auto const lo = multiply16 (_mm_unpacklo_epi8 (under, zero), keepLo);
                auto const hi = multiply16 (_mm_unpackhi_epi8 (under, zero), keepHi);
                _mm_storeu_si128 (p, _mm_adds_epu8 (_mm_packus_epi16 (lo, hi), rowIn));
            }
            continue;
        }
        // The areas are multiplied before rounding, so rounding happens once: a row covered 0.5
        // and a column 0.75 give 0.375, which is coverage 96.
        auto const first = full ? firstIn : sourceIn (source, toCoverage (rowCover * firstCover));
        if (first != 0)
            row[x0] = over (first, row[x0]);
        // A single column is both first and last; going on would blend it twice.
        if (last == x0)
            continue;
        if (last > x0 + 1)
            overRun (row + x0 + 1, last - x0 - 1,
                     full ? source : sourceIn (source, toCoverage (rowCover)));
        auto const end = full ? lastIn : sourceIn (source, toCoverage (rowCover * lastCover));
        if (end != 0)
            row[last] = over (end, row[last]);
    }
}
} // namespace

bool strokeAxisLine (cairo_t* cr, const PolylinePath& path, double red, double green, double blue,
                     double alpha, double halfWidth, const IStrokeOptions& options)
{
    auto const& subpaths = path.getSubpaths();
    // The negated comparison also turns away a NaN half width.
    if (! path.isPolyline() || subpaths.size() != 1 || subpaths[0].count != 2 ||
        subpaths[0].closed || options.mDash.GetCount() > 0 ||
        options.mCapOption == ELineCap::Round || ! (halfWidth > 0.0))
        return false;
    auto const& a = path.getPoints()[subpaths[0].first];
    auto const& b = path.getPoints()[subpaths[0].first + 1];
    // A segment of no length is neither vertical nor horizontal, so it goes back to Cairo like a
    // slanted one.
    auto const vertical = a.x == b.x && a.y != b.y;
    auto const horizontal = a.y == b.y && a.x != b.x;
    // One infinite or NaN coordinate makes the sum non-finite, so a single test covers all four.
    if (! (vertical || horizontal) || ! std::isfinite (a.x + a.y + b.x + b.y))
        return false;

    auto* target = directImage (cr);
    if (target == nullptr)
        return false;
    // The list is ours from here on and must be destroyed on each way out.
    cairo_rectangle_list_t* clip = deviceClipRectangles (cr);
    if (clip->status != CAIRO_STATUS_SUCCESS)
    {
        cairo_rectangle_list_destroy (clip);
        return false;
    }

    // The line's box: the width across, the caps along.
    auto const cap = options.mCapOption == ELineCap::Square ? halfWidth : 0.0;
    // A butt-capped vertical line at x = 10.5 with half width 0.5 fills column 10 exactly; at x =
    // 10 its box runs from 9.5 to 10.5 and half covers two columns.
    Box line{};
    if (vertical)
        line = {a.x - halfWidth, std::min (a.y, b.y) - cap, a.x + halfWidth,
                std::max (a.y, b.y) + cap};
    else
        line = {std::min (a.x, b.x) - cap, a.y - halfWidth, std::max (a.x, b.x) + cap,
                a.y + halfWidth};
    // Unrounded edges would give slightly different coverage from Cairo's: 0.3 becomes 77/256,
    // about 0.3008.
    line = {toFixedGrid (line.left), toFixedGrid (line.top), toFixedGrid (line.right),
            toFixedGrid (line.bottom)};

    auto const source = solidSource (red, green, blue, alpha);
    // Cairo must finish its pending drawing before the pixels are changed behind its back; the
    // mark-dirty calls below then tell it what changed.
    cairo_surface_flush (target);
    auto* data = cairo_image_surface_get_data (target);
    auto const stride = cairo_image_surface_get_stride (target);
    auto const width = cairo_image_surface_get_width (target);
    auto const height = cairo_image_surface_get_height (target);
    for (int i = 0; i < clip->num_rectangles; ++i)
    {
        auto const& r = clip->rectangles[i];
        // A clip edge inside a pixel is kept as it is, so it lowers that pixel's coverage just as
        // the line's own edge does.
        Box const part{std::max (line.left, r.x), std::max (line.top, r.y),
                       std::min (line.right, r.x + r.width),
                       std::min (line.bottom, r.y + r.height)};
        if (part.right > part.left && part.bottom > part.top)
        {
            blendBox (data, stride, width, height, part, source);
            // Rounded outwards, so partly covered edge pixels are reported too.
            auto const x = static_cast<int> (std::floor (part.left));
            auto const y = static_cast<int> (std::floor (part.top));
            cairo_surface_mark_dirty_rectangle (target, x, y,
                                                static_cast<int> (std::ceil (part.right)) - x,
                                                static_cast<int> (std::ceil (part.bottom)) - y);
        }
    }
    cairo_rectangle_list_destroy (clip);
    // Also true when the clip left nothing to draw: the stroke is dealt with and Cairo has no more
    // to do.
    return true;
}

} // namespace iplug::igraphics::detail
