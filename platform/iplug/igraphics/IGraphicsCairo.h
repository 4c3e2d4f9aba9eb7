#pragma once

#include "platform/iplug/igraphics/IGraphics.h"

#include <map>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace iplug::igraphics
{
namespace detail
{
class CairoPolylineStroke;
}

/** The renderer: anti-aliased Cairo drawing into an ARGB32 image surface of the editor's size
 *  times its scale, text through FreeType faces loaded from font files, SVG through librsvg.
 *  Text in a font that was never loaded falls back to the default font if loaded, else to the
 *  system's sans-serif face. [main thread] */
class IGraphicsCairo : public IGraphics
{
public:
    IGraphicsCairo (IGEditorDelegate& delegate, int width, int height, int fps = 60,
                    float scale = 1.f);
    ~IGraphicsCairo() override;

    void PathClear() override;
    void PathClose() override;
    void PathMoveTo (float x, float y) override;
    void PathLineTo (float x, float y) override;
    void PathCubicBezierTo (float c1x, float c1y, float c2x, float c2y, float x2,
                            float y2) override;
    void PathQuadraticBezierTo (float cx, float cy, float x2, float y2) override;
    void PathArc (float cx, float cy, float r, float a1, float a2,
                  EWinding winding = EWinding::CW) override;
    void PathFill (const IPattern& pattern, const IFillOptions& options = {},
                   const IBlend* blend = nullptr) override;
    void PathStroke (const IPattern& pattern, float thickness, const IStrokeOptions& options = {},
                     const IBlend* blend = nullptr) override;
    void PathTransformSave() override;
    void PathTransformRestore() override;
    void PathTransformTranslate (float x, float y) override;
    void PathTransformScale (float s) override;
    void PathTransformScaleXY (float sx, float sy) override;
    void PathTransformRotate (float degrees) override;
    void PathClipRegion (const IRECT& r) override;

    void DrawText (const IText& text, const char* str, const IRECT& bounds,
                   const IBlend* blend = nullptr) override;
    float MeasureText (const IText& text, const char* str, IRECT& bounds) const override;
    void DrawSVG (const ISVG& svg, const IRECT& bounds, const IBlend* blend = nullptr) override;

    bool WritePNG (const std::string& path) const override;
    IColor GetPixel (int x, int y) const override;

    /** True when fontID was loaded (LoadFont). */
    bool HasFont (const std::string& fontID) const { return fonts.count (fontID) != 0; }

protected:
    void ResizeSurface (int widthPixels, int heightPixels) override;
    void BeginDraw (const DirtyRegion& devicePixels) override;
    void EndDraw() override;
    void PresentArea (const IRECT& devicePixels) override;
    bool LoadFontFile (const std::string& fontID, const std::string& path) override;
    ISVG LoadSVGFile (const std::string& path, float dpi) override;

private:
    /** Selects the face and size of text on cr; returns false when nothing usable exists. */
    void SelectFont (const IText& text) const;
    void ResetContext();
    /** Clears Cairo's path and the recorded copy. */
    void NewPath();
    // Strokes the path when it is one line along an axis in a solid colour over the pixels,
    // straight into the image; false when Cairo must stroke it.
    bool strokeAxisLine (const IPattern& pattern, float thickness, const IStrokeOptions& options,
                         const IBlend* blend);

    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    std::map<std::string, cairo_font_face_t*> fonts;
    int drawDepth = 0;
    // Long traces are stroked from a copy of the path (see CairoPolylineStroke).
    std::unique_ptr<detail::CairoPolylineStroke> polylines;
};

} // namespace iplug::igraphics
