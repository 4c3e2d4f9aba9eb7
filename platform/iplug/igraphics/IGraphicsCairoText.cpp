// Fonts, text and SVG images of the Cairo renderer.

#include "platform/iplug/igraphics/CairoDetail.h"
#include "platform/iplug/igraphics/IGraphicsCairo.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <librsvg/rsvg.h>

#include <algorithm>

namespace iplug::igraphics
{

namespace
{
using detail::degreesToRadians;
using detail::toOperator;

// One FreeType library for the process: Cairo may keep faces alive in its caches after a
// graphics context is gone, so the library is never released.
FT_Library freeTypeLibrary()
{
    // Initialised once, on first use. A failure is kept as null, so later font loads fail too
    // instead of trying again.
    static FT_Library library = []
    {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType (&lib) != 0)
            lib = nullptr;
        return lib;
    }();
    return library;
}

// Cairo identifies user data by the key's address; its contents do not matter.
const cairo_user_data_key_t ftFaceKey{};

} // namespace

bool IGraphicsCairo::LoadFontFile (const std::string& fontID, const std::string& path)
{
    // The first file loaded under an ID stays: a later call with the same ID succeeds without
    // looking at its path.
    if (fonts.count (fontID))
        return true;
    FT_Library library = freeTypeLibrary();
    if (! library)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face (library, path.c_str(), 0, &face) != 0 || ! face)
        return false;
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face (face, 0);
    // The FreeType face lives as long as Cairo's face: released by Cairo's destroy hook.
    if (cairo_font_face_set_user_data (cairoFace, &ftFaceKey, face,
                                       [] (void* f) { FT_Done_Face (static_cast<FT_Face> (f)); }) !=
        CAIRO_STATUS_SUCCESS)
    {
        // The hook was not attached, so the FreeType face must be released by hand, after the
        // Cairo face that refers to it.
        cairo_font_face_destroy (cairoFace);
        FT_Done_Face (face);
        return false;
    }
    // The map now holds the reference, which the destructor gives up.
    fonts.emplace (fontID, cairoFace);
    return true;
}

// Changes the font state of cr, so callers wrap it in a save and restore. This also lets the const
// MeasureText leave the context as it found it.
void IGraphicsCairo::SelectFont (const IText& text) const
{
    auto it = fonts.find (text.mFont);
    if (it == fonts.end())
        it = fonts.find (DEFAULT_FONT);
    if (it != fonts.end())
        cairo_set_font_face (cr, it->second);
    else
        cairo_select_font_face (cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                CAIRO_FONT_WEIGHT_NORMAL);
    // Keeps the size positive, even for a style whose size is zero or negative.
    cairo_set_font_size (cr, std::max (0.01f, text.mSize));
}

namespace
{
// The box of a text of width w and height h placed in bounds by the style's alignments.
IRECT placeText (const IText& text, float w, float h, const IRECT& bounds)
{
    // For bounds from L = 10 to R = 110 and w = 40, Center gives x = 60 - 20 = 40 and Far gives x
    // = 70; other alignments start at L. A text larger than bounds sticks out, as nothing is
    // shrunk here.
    float x = bounds.L;
    if (text.mAlign == EAlign::Center)
        x = bounds.MW() - 0.5f * w;
    else if (text.mAlign == EAlign::Far)
        x = bounds.R - w;
    float y = bounds.T;
    if (text.mVAlign == EVAlign::Middle)
        y = bounds.MH() - 0.5f * h;
    else if (text.mVAlign == EVAlign::Bottom)
        y = bounds.B - h;
    return {x, y, x + w, y + h};
}
} // namespace

float IGraphicsCairo::MeasureText (const IText& text, const char* str, IRECT& bounds) const
{
    cairo_save (cr);
    SelectFont (text);
    // The height comes from the font, not from the letters, so "a" and "g" get equally high boxes
    // and share a baseline.
    cairo_font_extents_t fe{};
    cairo_font_extents (cr, &fe);
    // Stays zero for a null or empty string, which then measures as width 0 at the font's full
    // height.
    cairo_text_extents_t te{};
    if (str && *str)
        cairo_text_extents (cr, str, &te);
    cairo_restore (cr);

    const auto w = static_cast<float> (te.x_advance);
    // Bounds is both input and result: it is read as the area to align in, then replaced by the
    // text's box. The width is the advance, which can differ from the inked width.
    bounds = placeText (text, w, static_cast<float> (fe.ascent + fe.descent), bounds);
    return w;
}

void IGraphicsCairo::DrawText (const IText& text, const char* str, const IRECT& bounds,
                               const IBlend* blend)
{
    if (! str || ! *str)
        return;
    // Measured and drawn under one font selection: the same box MeasureText gives.
    cairo_save (cr);
    SelectFont (text);
    cairo_font_extents_t fe{};
    cairo_font_extents (cr, &fe);
    cairo_text_extents_t te{};
    cairo_text_extents (cr, str, &te);
    const IRECT box = placeText (text, static_cast<float> (te.x_advance),
                                 static_cast<float> (fe.ascent + fe.descent), bounds);
    const IColor& c = text.mFGColor;
    cairo_set_source_rgba (cr, c.Rf(), c.Gf(), c.Bf(), c.Af() * BlendWeight (blend));
    cairo_set_operator (cr, toOperator (blend));
    if (text.mAngle != 0.f)
    {
        // Turns the text about the centre of its box: the centre moves to the origin, the rotation
        // applies, and the centre moves back.
        cairo_translate (cr, box.MW(), box.MH());
        cairo_rotate (cr, text.mAngle * degreesToRadians);
        cairo_translate (cr, -box.MW(), -box.MH());
    }
    cairo_new_path (cr);
    // Cairo places text by its baseline, which lies one ascent below the top of the box.
    cairo_move_to (cr, box.L, box.T + fe.ascent);
    cairo_show_text (cr, str);
    cairo_restore (cr);
    // The restore does not cover the path, and showing text moves the current point. Drawing text
    // therefore discards any path under construction.
    NewPath();
}

ISVG IGraphicsCairo::LoadSVGFile (const std::string& path, float dpi)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file (path.c_str(), &error);
    if (error)
        g_error_free (error);
    if (! handle)
        return {};
    // Set before the size is asked for, because lengths in physical units such as mm become pixels
    // through the dpi.
    rsvg_handle_set_dpi (handle, dpi);
    gdouble w = 0.0;
    gdouble h = 0.0;
    // Fails when the document gives no size that can be turned into pixels. The size is then taken
    // from the logical extent of the drawing laid out in a 100 x 100 viewport; if that fails too,
    // it stays 0 x 0.
    if (! rsvg_handle_get_intrinsic_size_in_pixels (handle, &w, &h))
    {
        RsvgRectangle viewport{0.0, 0.0, 100.0, 100.0};
        RsvgRectangle ink{};
        RsvgRectangle logical{};
        if (rsvg_handle_get_geometry_for_layer (handle, nullptr, &viewport, &ink, &logical,
                                                nullptr))
        {
            w = logical.width;
            h = logical.height;
        }
    }
    ISVG svg;
    // Copies of the ISVG share one handle, and the last one to go drops the GObject reference.
    svg.handle = std::shared_ptr<void> (handle, [] (void* p) { g_object_unref (p); });
    svg.width = static_cast<float> (w);
    svg.height = static_cast<float> (h);
    return svg;
}

void IGraphicsCairo::DrawSVG (const ISVG& svg, const IRECT& bounds, const IBlend* blend)
{
    if (! svg.IsValid() || bounds.Degenerate())
        return;
    auto* handle = static_cast<RsvgHandle*> (svg.handle.get());
    const float weight = BlendWeight (blend);
    // The document is scaled to fit this rectangle, so the result does not depend on the size
    // found when loading.
    const RsvgRectangle viewport{bounds.L, bounds.T, bounds.W(), bounds.H()};
    NewPath();
    cairo_save (cr);
    if (weight >= 1.f && toOperator (blend) == CAIRO_OPERATOR_OVER)
    {
        // Fully opaque, drawn over: straight onto the image, no intermediate group.
        rsvg_handle_render_document (handle, cr, &viewport, nullptr);
        cairo_restore (cr);
        return;
    }
    // The image is first composed in a group, then blended once as a whole. At weight 0.5, a shape
    // covering another still hides it; fading each shape separately would let the lower one show
    // through.
    cairo_push_group (cr);
    rsvg_handle_render_document (handle, cr, &viewport, nullptr);
    cairo_pop_group_to_source (cr);
    cairo_set_operator (cr, toOperator (blend));
    cairo_paint_with_alpha (cr, weight);
    cairo_restore (cr);
}

} // namespace iplug::igraphics
