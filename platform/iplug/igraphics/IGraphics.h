#pragma once

#include "platform/iplug/igraphics/DirtyRegion.h"
#include "platform/iplug/igraphics/IControl.h"
#include "platform/iplug/igraphics/IGEditorDelegate.h"
#include "platform/iplug/igraphics/IGraphicsBackend.h"
#include "platform/iplug/igraphics/IGraphicsPopupMenu.h"
#include "platform/iplug/igraphics/IGraphicsTextEntry.h"
#include "platform/iplug/igraphics/IGraphicsStructs.h"
#include "platform/iplug/igraphics/IPopupMenu.h"
#include "platform/iplug/igraphics/ISVG.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics
{

/** Direction of an arc: clockwise on screen (angles growing) or counter-clockwise. */
enum class EWinding
{
    CW,
    CCW
};

/** A graphics context: owns the controls of one editor, dispatches mouse events, runs the frame
 *  loop (animations, dirty polling, redraw) and draws. Coordinates are units: the editor's size
 *  at scale 1.0; the image has size x scale device pixels. Angles of arcs and radial lines are
 *  degrees, 0 pointing up, growing clockwise. The renderer implements the path, text and image
 *  primitives; everything else is here. [main thread] */
class IGraphics
{
public:
    /** Milliseconds on some steady clock. */
    using Clock = std::function<double()>;
    using IControlFunction = std::function<void (IControl*)>;

    IGraphics (IGEditorDelegate& delegate, int width, int height, int fps = 60, float scale = 1.f);
    IGraphics (const IGraphics&) = delete;
    IGraphics& operator= (const IGraphics&) = delete;
    virtual ~IGraphics();

    // ---- size and scale
    /** Width in units. */
    int Width() const { return width; }
    /** Height in units. */
    int Height() const { return height; }
    /** Device pixels per unit. */
    float GetDrawScale() const { return scale; }
    /** The scale the context was created with (Resize keeps within 0.5 to 2 times it). */
    float GetCreationScale() const { return creationScale; }
    /** Frame rate of the frame loop, frames per second. */
    int FPS() const { return fps; }
    /** (0, 0, Width, Height). */
    IRECT GetBounds() const;
    /** New size in units and scale, the scale kept within 0.5 to 2 times the creation scale;
     *  controls keep their unit rectangles, the whole editor is redrawn at the next frame. With
     *  needsPlatformResize the window backend is told the new pixel size. Does nothing when
     *  size and (clamped) scale are unchanged. */
    void Resize (int newWidth, int newHeight, float newScale, bool needsPlatformResize = true);

    // ---- resources
    /** Adds a folder searched by LoadFont and LoadSVG for file names that are not paths. */
    void AddResourcePath (const std::string& folder);
    /** Registers a font file under fontID (the name used in IText). fileNameOrPath is a path,
     *  or a file name (".ttf"/".otf" may be left off) looked up in the resource folders.
     *  False when the file is missing or no font; text in an unknown font falls back. */
    bool LoadFont (const char* fontID, const char* fileNameOrPath);
    /** Loads an SVG file (a path, or a file name found in the resource folders; ".svg" may be
     *  left off) once per file. Its intrinsic size is taken in pixels at dpi (lengths in
     *  physical units such as "pt" or "mm" convert through it); one pixel is one unit (only
     *  "px" units are known). Invalid when missing or broken; valid handles live as long as
     *  the context. */
    ISVG LoadSVG (const char* fileNameOrPath, const char* units = "px", float dpi = 72.f);

    // ---- path primitives (renderer)
    virtual void PathClear() = 0;
    virtual void PathClose() = 0;
    virtual void PathMoveTo (float x, float y) = 0;
    virtual void PathLineTo (float x, float y) = 0;
    virtual void PathCubicBezierTo (float c1x, float c1y, float c2x, float c2y, float x2,
                                    float y2) = 0;
    virtual void PathQuadraticBezierTo (float cx, float cy, float x2, float y2) = 0;
    /** Arc around (cx, cy) of radius r from angle a1 to a2 (degrees, 0 up, clockwise); joins
     *  the current point with a line when there is one. */
    virtual void PathArc (float cx, float cy, float r, float a1, float a2,
                          EWinding winding = EWinding::CW) = 0;
    /** Fills the current path, then clears it unless options keep it. */
    virtual void PathFill (const IPattern& pattern, const IFillOptions& options = {},
                           const IBlend* blend = nullptr) = 0;
    /** Strokes the current path with thickness units, then clears it unless options keep it. */
    virtual void PathStroke (const IPattern& pattern, float thickness,
                             const IStrokeOptions& options = {}, const IBlend* blend = nullptr) = 0;
    /** Saves and restores the transform and clip. */
    virtual void PathTransformSave() = 0;
    virtual void PathTransformRestore() = 0;
    virtual void PathTransformTranslate (float x, float y) = 0;
    virtual void PathTransformScale (float s) = 0;
    virtual void PathTransformScaleXY (float sx, float sy) = 0;
    /** Rotates by degrees, clockwise. */
    virtual void PathTransformRotate (float degrees) = 0;
    /** Narrows the clip to r (units); an empty rectangle leaves it as it is. */
    virtual void PathClipRegion (const IRECT& r) = 0;

    // ---- path shapes
    void PathLine (float x1, float y1, float x2, float y2);
    void PathRect (const IRECT& bounds);
    /** Rectangle with rounded corners of radius cr (limited to half the shorter side). */
    void PathRoundRect (const IRECT& bounds, float cr);
    void PathRoundRect (const IRECT& bounds, float ctl, float ctr, float cbl, float cbr);
    void PathCircle (float cx, float cy, float r);
    void PathEllipse (const IRECT& bounds);
    void PathEllipse (float cx, float cy, float rx, float ry);
    /** Line along the ray at angle (degrees, 0 up, clockwise) from radius rMin to rMax. */
    void PathRadialLine (float cx, float cy, float angle, float rMin, float rMax);
    /** Closed polygon through n points. */
    void PathConvexPolygon (const float* x, const float* y, int n);

    // ---- drawing helpers (paths plus one fill or stroke)
    void DrawLine (const IColor& color, float x1, float y1, float x2, float y2,
                   const IBlend* blend = nullptr, float thickness = 1.f);
    /** Line across the full width of bounds at y = B - H x p, p clamped to 0..1. */
    void DrawHorizontalLine (const IColor& color, const IRECT& bounds, float p,
                             const IBlend* blend = nullptr, float thickness = 1.f);
    /** Line across the full height of bounds at x = L + W x p, p clamped to 0..1. */
    void DrawVerticalLine (const IColor& color, const IRECT& bounds, float p,
                           const IBlend* blend = nullptr, float thickness = 1.f);
    /** Line at height y from x = left to x = right (units). */
    void DrawHorizontalLine (const IColor& color, float y, float left, float right,
                             const IBlend* blend = nullptr, float thickness = 1.f);
    /** Line at x from y = top to y = bottom (units). */
    void DrawVerticalLine (const IColor& color, float x, float top, float bottom,
                           const IBlend* blend = nullptr, float thickness = 1.f);
    void DrawRadialLine (const IColor& color, float cx, float cy, float angle, float rMin,
                         float rMax, const IBlend* blend = nullptr, float thickness = 1.f);
    void DrawRect (const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                   float thickness = 1.f);
    void FillRect (const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
    void DrawRoundRect (const IColor& color, const IRECT& bounds, float cr = 5.f,
                        const IBlend* blend = nullptr, float thickness = 1.f);
    void FillRoundRect (const IColor& color, const IRECT& bounds, float cr = 5.f,
                        const IBlend* blend = nullptr);
    void DrawCircle (const IColor& color, float cx, float cy, float r,
                     const IBlend* blend = nullptr, float thickness = 1.f);
    void FillCircle (const IColor& color, float cx, float cy, float r,
                     const IBlend* blend = nullptr);
    void DrawEllipse (const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr,
                      float thickness = 1.f);
    void FillEllipse (const IColor& color, const IRECT& bounds, const IBlend* blend = nullptr);
    /** Arc stroke, angles as PathArc. */
    void DrawArc (const IColor& color, float cx, float cy, float r, float a1, float a2,
                  const IBlend* blend = nullptr, float thickness = 1.f);
    /** Pie slice from the centre, angles as PathArc. */
    void FillArc (const IColor& color, float cx, float cy, float r, float a1, float a2,
                  const IBlend* blend = nullptr);

    // ---- text and images (renderer)
    /** Draws str (UTF-8, null draws nothing) aligned in bounds by the style's alignments. */
    virtual void DrawText (const IText& text, const char* str, const IRECT& bounds,
                           const IBlend* blend = nullptr) = 0;
    /** Sets bounds to the extent of str in the style, placed at the anchor of the given bounds
     *  by the alignments (near: from L to the right, centred: around MW, far: ending at R; top:
     *  from T down, middle: around MH, bottom: ending at B); the height is the font's ascent
     *  plus descent. Returns the width. */
    virtual float MeasureText (const IText& text, const char* str, IRECT& bounds) const = 0;
    /** Draws svg scaled to fit bounds, keeping its aspect ratio, centred. */
    virtual void DrawSVG (const ISVG& svg, const IRECT& bounds, const IBlend* blend = nullptr) = 0;

    // ---- image access
    /** Writes the current image (device pixels) as PNG; false on failure. */
    virtual bool WritePNG (const std::string& path) const = 0;
    /** Colour (not premultiplied) of device pixel (x, y); transparent outside. */
    virtual IColor GetPixel (int x, int y) const = 0;
    /** Image size in device pixels. */
    int WidthPixels() const;
    int HeightPixels() const;

    // ---- frame loop
    /** Replaces the clock behind animations and double clicks (null restores the steady
     *  clock). */
    void SetClock (Clock clock);
    /** Current time of the clock, milliseconds. */
    double GetTimeMs() const;
    /** One frame: runs every animation function, collects the area of every dirty control
     *  (and areas marked with SetAreaDirty), clears it and redraws every shown control that
     *  intersects it, in attach order, then presents it. True when something was drawn. A
     *  drawing rectangle of zero width or height (a line along it) counts one unit beyond it
     *  on both sides of the missing extent, so that strokes up to 2 units thick show. The
     *  areas stay apart (whole device pixels each): what lies between them is not repainted. */
    bool OnFrame();
    /** The frame loop's timer: runs OnFrame when at least 1000 / FPS ms have passed on the
     *  clock since the last frame that this call ran (the first call always runs one). True
     *  when a frame ran; call it as often as the window's run loop allows. */
    bool PollFrame();
    /** Milliseconds until PollFrame runs the next frame (0 when due). */
    double MsUntilNextFrame() const;
    /** Redraws area (units) at once: cleared first, then every shown intersecting control. */
    void Draw (const IRECT& area);
    /** Redraws the region (device pixels) at once, as Draw does one area. */
    void Draw (const DirtyRegion& devicePixels);
    /** Marks an area (units) for the next frame. */
    void SetAreaDirty (const IRECT& area);
    /** Marks every control dirty. */
    void SetAllControlsDirty();

    // ---- controls
    /** Takes ownership of control, sets its tag and group, calls OnInit and OnAttached;
     *  returns it. A null control is ignored (returns null). */
    IControl* AttachControl (IControl* control, int tag = kNoTag, const char* group = "");
    /** Attaches (unique_ptr form). */
    IControl* AttachControl (std::unique_ptr<IControl> control, int tag = kNoTag,
                             const char* group = "");
    /** Inserts an IPanelControl over the whole editor as control 0. */
    void AttachPanelBackground (const IPattern& pattern);
    int NControls() const { return static_cast<int> (controls.size()); }
    /** Control idx in attach order, or null. */
    IControl* GetControl (int idx) const;
    /** The first control attached with tag, or null. */
    IControl* GetControlWithTag (int tag) const;
    /** Index of control, or -1. */
    int GetControlIdx (const IControl* control) const;
    void ForAllControls (const IControlFunction& func);
    /** Calls func for every control attached with group, in attach order. */
    void ForControlInGroup (const char* group, const IControlFunction& func);
    /** Calls func for every control with a slot linked to paramIdx. */
    void ForControlWithParam (int paramIdx, const IControlFunction& func);
    /** Destroys a control (and forgets it in every pending state). */
    void RemoveControl (IControl* control);
    void RemoveControlWithTag (int tag);
    void RemoveAllControls();
    /** A parameter value (normalised) from the plug-in: every linked control shows it. */
    void SendParameterValueFromDelegate (int paramIdx, double normalizedValue);
    /** Peers of caller linked to the same parameter as its slot valIdx take its value. */
    void UpdatePeers (IControl* caller, int valIdx);
    IGEditorDelegate* GetDelegate() const { return delegate; }

    // ---- mouse (units)
    // While a popup menu drawn by the context is open it takes the mouse: a press inside it
    // highlights, the release over an item that can be chosen chooses it (so does the release
    // of the press that opened it, once dragged more than 4 units onto an item), and a press
    // outside closes it without reaching any control. While a text field drawn by the context
    // is open, a press inside it places the caret (Shift extends the selection, a drag selects)
    // and a press elsewhere commits it and then goes on to the control there.

    /** Button pressed: the topmost (last attached) shown, enabled, mouse-taking control whose
     *  hit rectangle holds the point gets it and captures the mouse. A second press on the same
     *  control within the double-click interval and 4 units counts as a double click. */
    void OnMouseDown (float x, float y, const IMouseMod& mod);
    void OnMouseUp (float x, float y, const IMouseMod& mod);
    void OnMouseDrag (float x, float y, float dX, float dY, const IMouseMod& mod);
    /** A double click reported by the window: a control with the double-click-as-single-click
     *  flag gets OnMouseDown, others OnMouseDblClick. */
    void OnMouseDblClick (float x, float y, const IMouseMod& mod);
    /** Pointer moved with no button; hover tracking must be on. True when over a control (or
     *  an open menu, whose highlight follows the pointer while the controls' hover stays). */
    bool OnMouseOver (float x, float y, const IMouseMod& mod);
    /** Pointer left the editor. */
    void OnMouseOut();
    /** Wheel over the control at (x, y), as one gesture on its linked parameters. d counts
     *  notches, positive up: one notch of a wheel is d = +1 or -1 (X11 buttons 4 and 5; the
     *  horizontal buttons 6 and 7 are no wheel events); smooth-scrolling devices may send
     *  fractions. Ignored while a menu is open. */
    void OnMouseWheel (float x, float y, const IMouseMod& mod, float d);
    /** A key went down with the pointer at (x, y): an open text field takes it first, then an
     *  open menu (Up, Down, Home, End, Enter and Escape), else the control under the pointer.
     *  True when it was used; the window passes unused keys on to the host. */
    bool OnKeyDown (float x, float y, const IKeyPress& key);
    /** A key went up; as OnKeyDown (an open text field takes every release without Ctrl or
     *  Alt). */
    bool OnKeyUp (float x, float y, const IKeyPress& key);
    void EnableMouseOver (bool enable) { mouseOverEnabled = enable; }
    bool MouseOverEnabled() const { return mouseOverEnabled; }
    void SetDoubleClickIntervalMs (double ms) { doubleClickMs = ms; }
    /** The control holding the mouse after a press, or null. */
    IControl* GetCapturedControl() const { return captured; }
    /** Ends the capture: later drags and the release go nowhere. */
    void ReleaseMouseCapture() { captured = nullptr; }
    /** The control under the pointer while hovering, or null. */
    IControl* GetMouseOverControl() const { return mouseOver; }
    /** Where the last press happened (units). */
    void GetMouseDownPoint (float& x, float& y) const;
    /** Sets the pointer shape; returns the previous one. */
    ECursor SetMouseCursor (ECursor cursor = ECursor::ARROW);
    ECursor GetMouseCursor() const { return cursor; }
    /** Opens a link; true when the window handed it on. */
    bool OpenURL (const char* url, const char* windowTitle = nullptr,
                  const char* confirmMsg = nullptr, const char* errMsg = nullptr);

    // ---- popup menu and text entry
    // Unless the window backend shows them natively, menus and text fields are drawn by the
    // context above every control and operated through the mouse and key calls above.

    /** Opens menu for control at bounds; the control gets OnPopupMenuSelection later (with
     *  the menu, or null when dismissed). One menu at a time: an open one is dismissed. */
    void CreatePopupMenu (IControl& control, IPopupMenu& menu, const IRECT& bounds, int valIdx = 0);
    IPopupMenu* GetOpenPopupMenu() const { return popup.menu; }
    /** Chooses item index of the open menu (enabled items only; false otherwise). */
    bool ChoosePopupMenuItem (int index);
    /** Closes the open menu without a choice. */
    void DismissPopupMenu();
    /** Look of the menus the context draws; controls may set it before they open one. */
    void SetPopupMenuStyle (const IPopupMenuStyle& style) { popupStyle = style; }
    const IPopupMenuStyle& GetPopupMenuStyle() const { return popupStyle; }
    /** The open menu as the context draws it (layout and highlight), or null when none is
     *  open or the backend shows it. */
    const IGraphicsPopupMenu* GetInWindowPopupMenu() const;

    /** Opens a text field over bounds for slot valIdx of control, prefilled with str (all of it
     *  selected). An open one is dismissed first. */
    void CreateTextEntry (IControl& control, const IText& text, const IRECT& bounds,
                          const char* str = "", int valIdx = 0);
    /** The control whose text entry is open, or null. */
    IControl* GetControlInTextEntry() const { return textEntry.control; }
    /** The text typed so far (empty when no entry is open). */
    const std::string& GetTextEntryString() const { return textField.GetString(); }
    /** Replaces the text typed so far. */
    void SetTextEntryString (const std::string& str);
    /** Confirms the open entry with str: a linked slot takes the parameter's conversion as user
     *  input (text that does not convert changes nothing); an unlinked slot's control gets
     *  OnTextEntryCompletion. False when no entry is open. */
    bool CommitTextEntry (const std::string& str);
    bool CommitTextEntry() { return CommitTextEntry (std::string (textField.GetString())); }
    /** Closes the open entry without a result. */
    void DismissTextEntry();
    /** The open text field as the context draws it (text, caret, selection), or null when none
     *  is open or the backend shows it. */
    const IGraphicsTextEntry* GetInWindowTextEntry() const;

    // ---- window backend
    void SetBackend (std::unique_ptr<IGraphicsBackend> backend);
    IGraphicsBackend& GetBackend() const { return *backend; }

protected:
    /** Renderer hooks. */
    virtual void ResizeSurface (int widthPixels, int heightPixels) = 0;
    /** Clears the region (device pixels) to transparent and clips later drawing to it. */
    virtual void BeginDraw (const DirtyRegion& devicePixels) = 0;
    virtual void EndDraw() = 0;
    virtual void PresentArea (const IRECT& devicePixels) = 0;
    virtual bool LoadFontFile (const std::string& fontID, const std::string& path) = 0;
    virtual ISVG LoadSVGFile (const std::string& path, float dpi) = 0;

    /** True when control 0 is a shown panel that paints all of area (units) opaquely, so that
     *  a redraw need not clear it first. */
    bool CoveredByOpaquePanel (const IRECT& area) const;

    /** First existing file among path, folder/name and folder/name + each extension. */
    std::string FindResource (const std::string& name,
                              std::initializer_list<const char*> extensions) const;

private:
    struct PopupState
    {
        IControl* control = nullptr;
        IPopupMenu* menu = nullptr;
        IRECT bounds;
        int valIdx = 0;
        /** Shown by the backend. */
        bool native = false;
        /** A press in the menu (or a drag from the opening press) chooses on release. */
        bool tracking = false;
    };
    struct TextEntryState
    {
        IControl* control = nullptr;
        int valIdx = 0;
        /** Shown by the backend. */
        bool native = false;
        /** A press in the field selects while dragged. */
        bool selecting = false;
    };

    IControl* GetMouseControl (float x, float y) const;
    void DispatchMouseDown (IControl* control, float x, float y, const IMouseMod& mod);
    /** Draws the open text field and menu above the controls where they meet drawn (units). */
    void DrawOverlays (const DirtyRegion& drawn);
    /** An open in-window menu takes the press; true when it did. */
    bool MenuMouseDown (float x, float y);
    /** Keys of an open in-window menu; true when used. */
    bool MenuKeyDown (const IKeyPress& key);
    IRECT ToDevicePixels (const IRECT& area) const;

    IGEditorDelegate* delegate;
    std::unique_ptr<IGraphicsBackend> backend;
    std::vector<std::unique_ptr<IControl>> controls;
    std::vector<std::string> resourcePaths;
    std::vector<std::pair<std::string, ISVG>> svgs;
    Clock clock;
    // Areas (units) marked for the next frame.
    std::vector<IRECT> pendingAreas;
    PopupState popup;
    TextEntryState textEntry;
    IGraphicsPopupMenu popupView;
    IGraphicsTextEntry textField;
    IPopupMenuStyle popupStyle;
    IControl* captured = nullptr;
    IControl* mouseOver = nullptr;
    IControl* lastClicked = nullptr;
    std::vector<int> gestureParams;
    double lastClickMs = -1e9;
    double lastFrameMs = 0.0;
    bool framesStarted = false;
    double doubleClickMs = 400.0;
    float mouseDownX = 0.f;
    float mouseDownY = 0.f;
    int width;
    int height;
    int fps;
    float scale;
    float creationScale;
    ECursor cursor = ECursor::ARROW;
    bool mouseOverEnabled = false;
};

/** The graphics context of an editor window: the Cairo renderer with the given size (units),
 *  frame rate and scale, for delegate (which must outlive it). */
std::unique_ptr<IGraphics> MakeGraphics (IGEditorDelegate& delegate, int width, int height,
                                         int fps = 60, float scale = 1.f);

} // namespace iplug::igraphics
