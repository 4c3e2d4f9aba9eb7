/*
 * Keeps the ordered list of an editor's controls, works out which parts of the image need
 * repainting, and hands parameter values to the controls linked to them. Marks collect in units in
 * pendingAreas and in the controls' dirty flags; PollFrame paces OnFrame, which turns both into
 * one region of device pixels and passes it to Draw. List order is paint order, so a later control
 * covers an earlier one. Other members hold bare pointers to controls, so a control has to leave
 * through the removal methods, which reset those pointers before destroying it.
 */
#include "platform/iplug/igraphics/IGraphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace iplug::igraphics
{

namespace
{
IGraphics::Clock steadyClock()
{
    // Captured by value, so each clock counts from its own creation and its readings start near 0.
    const auto start = std::chrono::steady_clock::now();
    return [start]
    {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        return std::chrono::duration<double, std::milli> (elapsed).count();
    };
}

// The area painted for a drawing rectangle: one of zero width or height (a line along it)
// reaches one unit to either side of the missing extent, so that its stroke shows.
IRECT paintArea (const IRECT& r)
{
    if (r.Empty())
        return r;
    // For example, a vertical line from (10, 0) to (10, 50) has width 0 and yields the area from
    // (9, 0) to (11, 50).
    IRECT a = r;
    if (a.W() == 0.f)
        a = a.GetHPadded (1.f);
    if (a.H() == 0.f)
        a = a.GetVPadded (1.f);
    return a;
}
} // namespace

// At least one frame per second keeps the period 1000 / fps finite. creationScale copies the
// member scale, already clamped to 0.1..8, which relies on scale being declared before it.
IGraphics::IGraphics (IGEditorDelegate& dlg, int w, int h, int framesPerSecond, float s)
    : delegate (&dlg)
    , backend (std::make_unique<IGraphicsBackend>())
    , clock (steadyClock())
    , width (std::max (1, w))
    , height (std::max (1, h))
    , fps (std::max (1, framesPerSecond))
    , scale (std::clamp (s, 0.1f, 8.f))
    , creationScale (scale)
{
}

// Controls go first: their destructors may still reach the context.
IGraphics::~IGraphics() { controls.clear(); }

IRECT IGraphics::GetBounds() const
{
    return {0.f, 0.f, static_cast<float> (width), static_cast<float> (height)};
}

int IGraphics::WidthPixels() const
{
    // Rounded up so that a partly covered last pixel still belongs to the image: 101 units at
    // scale 1.5 are 151.5, hence 152 pixels.
    return static_cast<int> (std::ceil (static_cast<float> (width) * scale));
}

int IGraphics::HeightPixels() const
{
    return static_cast<int> (std::ceil (static_cast<float> (height) * scale));
}

void IGraphics::Resize (int newWidth, int newHeight, float newScale, bool needsPlatformResize)
{
    const int w = std::max (1, newWidth);
    const int h = std::max (1, newHeight);
    // The limits hang on the creation scale, not the current one, so repeated resizes cannot drift
    // further: created at 2, the scale stays within 1 to 4.
    const float s = std::clamp (newScale, 0.5f * creationScale, 2.f * creationScale);
    if (w == width && h == height && s == scale)
        return;
    width = w;
    height = h;
    scale = s;
    // The new size and scale must be stored by now, because the pixel sizes are computed from
    // them. Controls hear of the change only once the surface has its new size.
    ResizeSurface (WidthPixels(), HeightPixels());
    if (needsPlatformResize)
        backend->Resized (WidthPixels(), HeightPixels());
    for (auto& c : controls)
        c->OnRescale();
    SetAllControlsDirty();
    SetAreaDirty (GetBounds());
}

void IGraphics::AddResourcePath (const std::string& folder) { resourcePaths.push_back (folder); }

std::string IGraphics::FindResource (const std::string& name,
                                     std::initializer_list<const char*> extensions) const
{
    namespace fs = std::filesystem;
    // With an error code the file test reports failures such as a denied folder as false instead
    // of throwing.
    std::error_code ec;
    const auto isFile = [&ec] (const fs::path& p) { return fs::is_regular_file (p, ec); };
    if (name.empty())
        return {};
    // The name is tried as given first, so a relative one found from the working directory wins
    // over the resource folders.
    if (isFile (name))
        return name;
    for (const auto& folder : resourcePaths)
    {
        // An absolute name replaces the folder in this join, so it too can be completed with an
        // extension, provided a folder was added.
        const fs::path base = fs::path (folder) / name;
        if (isFile (base))
            return base.string();
        for (const char* ext : extensions)
        {
            // The extension is appended, not exchanged: "knob.v2" becomes "knob.v2.svg". All
            // spellings are tried in one folder before the next folder is searched.
            fs::path withExt = base;
            withExt += ext;
            if (isFile (withExt))
                return withExt.string();
        }
    }
    return {};
}

bool IGraphics::LoadFont (const char* fontID, const char* fileNameOrPath)
{
    if (! fontID || ! fileNameOrPath)
        return false;
    const std::string path = FindResource (fileNameOrPath, {".ttf", ".otf"});
    // Reported, and drawing goes on with the fallback face.
    if (path.empty())
    {
        std::fprintf (stderr, "LoadFont: no font file \"%s\" in the resource folders\n",
                      fileNameOrPath);
        return false;
    }
    if (! LoadFontFile (fontID, path))
    {
        std::fprintf (stderr, "LoadFont: \"%s\" is no usable font\n", path.c_str());
        return false;
    }
    return true;
}

ISVG IGraphics::LoadSVG (const char* fileNameOrPath, const char*, float dpi)
{
    if (! fileNameOrPath)
        return {};
    const std::string path = FindResource (fileNameOrPath, {".svg"});
    if (path.empty())
    {
        std::fprintf (stderr, "LoadSVG: no image file \"%s\" in the resource folders\n",
                      fileNameOrPath);
        return {};
    }
    // The key is the resolved path alone, so a later call with another dpi gets the image as first
    // loaded. Failed loads are not kept and are tried again on the next call.
    for (const auto& [key, svg] : svgs)
        if (key == path)
            return svg;
    ISVG svg = LoadSVGFile (path, dpi > 0.f ? dpi : 72.f);
    if (svg.IsValid())
        svgs.emplace_back (path, svg);
    else
        std::fprintf (stderr, "LoadSVG: \"%s\" is no usable SVG image\n", path.c_str());
    return svg;
}

// Calling an empty std::function throws, so a null clock is replaced here and GetTimeMs can call
// without a check.
void IGraphics::SetClock (Clock c) { clock = c ? std::move (c) : steadyClock(); }

double IGraphics::GetTimeMs() const { return clock(); }

IRECT IGraphics::ToDevicePixels (const IRECT& area) const
{
    if (area.Empty())
        return {};
    const IRECT px = area.GetScaled (scale).GetPixelAligned();
    const IRECT image (0.f, 0.f, static_cast<float> (WidthPixels()),
                       static_cast<float> (HeightPixels()));
    return px.Intersect (image);
}

void IGraphics::SetAreaDirty (const IRECT& area)
{
    // Stored in units, so the conversion in OnFrame uses the scale valid at that time, even after
    // a Resize in between.
    const IRECT painted = paintArea (area);
    if (painted.Empty())
        return;
    // Many marks between two frames: one rectangle around them all will do.
    if (pendingAreas.size() >= 4 * DirtyRegion::MaxRects)
    {
        IRECT all = painted;
        for (const IRECT& r : pendingAreas)
            all = all.Union (r);
        pendingAreas.assign (1, all);
        return;
    }
    pendingAreas.push_back (painted);
}

void IGraphics::SetAllControlsDirty()
{
    for (auto& c : controls)
        c->SetDirty (false);
}

bool IGraphics::OnFrame()
{
    // Index loops: an animation step or an action may attach controls.
    for (std::size_t i = 0; i < controls.size(); ++i)
        controls[i]->Animate();
    // Collected after the animations, so whatever they mark dirty is painted in this same frame.
    DirtyRegion region;
    for (const IRECT& area : pendingAreas)
        region.add (ToDevicePixels (area));
    pendingAreas.clear();
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        IControl* c = controls[i].get();
        if (c->IsDirty())
        {
            // Hidden controls are included: Draw skips them, but what lies beneath them has to be
            // repainted.
            region.add (ToDevicePixels (paintArea (c->GetRECT())));
            // Cleaned before drawing, so a control that marks itself dirty while it draws is
            // picked up by the next frame.
            c->SetClean();
        }
    }
    if (region.empty())
        return false;
    Draw (region);
    return true;
}

bool IGraphics::PollFrame()
{
    if (MsUntilNextFrame() > 0.0)
        return false;
    const double now = GetTimeMs();
    // Keep the 60 Hz grid when a poll comes late, but never queue frames up.
    const double period = 1000.0 / static_cast<double> (fps);
    // At 60 fps the period is about 16.7 ms. After a frame at 100, a poll at 120 records 116.7, so
    // the next is due at 133.3 and the lateness does not add up. A poll at 140 is over two periods
    // late and restarts the grid at 140.
    lastFrameMs = (framesStarted && now - lastFrameMs < 2.0 * period) ? lastFrameMs + period : now;
    framesStarted = true;
    OnFrame();
    return true;
}

double IGraphics::MsUntilNextFrame() const
{
    if (! framesStarted)
        return 0.0;
    const double period = 1000.0 / static_cast<double> (fps);
    return std::max (0.0, lastFrameMs + period - GetTimeMs());
}

// Leaves dirty flags and pending areas alone, so the next frame may paint the same controls again.
void IGraphics::Draw (const IRECT& area)
{
    DirtyRegion region;
    region.add (ToDevicePixels (paintArea (area)));
    Draw (region);
}

void IGraphics::Draw (const DirtyRegion& px)
{
    if (px.empty())
        return;
    // The area actually repainted, in units: whole device pixels.
    DirtyRegion drawn;
    // Converted back from whole pixels, the region can reach past the marked area; controls
    // touching that fringe must be redrawn too, since BeginDraw clears it.
    for (const IRECT& r : px.getRects())
        drawn.add (r.GetScaled (1.f / scale));
    BeginDraw (px);
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        IControl* c = controls[i].get();
        const IRECT painted = paintArea (c->GetRECT());
        if (c->IsHidden() || ! drawn.intersects (painted))
            continue;
        // Save and restore bracket each control, so its clip and transform do not carry over to
        // the next; clearing the path on both sides does the same for leftover path segments.
        PathTransformSave();
        PathClipRegion (painted.GetPixelAligned (scale));
        PathClear();
        c->Draw (*this);
        PathClear();
        PathTransformRestore();
    }
    // Drawn after the controls, so that an open menu or text field lies on top of them.
    DrawOverlays (drawn);
    EndDraw();
    PresentArea (px.bounds());
}

bool IGraphics::CoveredByOpaquePanel (const IRECT& area) const
{
    const auto* panel =
        controls.empty() ? nullptr : dynamic_cast<const IPanelControl*> (controls[0].get());
    if (! panel || panel->IsHidden())
        return false;
    const IPattern& p = panel->GetPattern();
    const IBlend& blend = *panel->GetBlend();
    // Opaque only when every condition holds. A needless false merely costs a clear, while a wrong
    // true would let old pixels show through.
    const bool opaque = p.mType == EPatternType::Solid && ! p.mStops.empty() &&
                        p.mStops.front().mColor.A >= 255 && blend.mWeight >= 1.f &&
                        (blend.mMethod == EBlend::Default || blend.mMethod == EBlend::SourceOver ||
                         blend.mMethod == EBlend::Clobber);
    return opaque && panel->GetRECT().Contains (area);
}

IControl* IGraphics::AttachControl (IControl* control, int tag, const char* group)
{
    // Ownership passes at once, so the control must come from new and the caller must not delete
    // it.
    return AttachControl (std::unique_ptr<IControl> (control), tag, group);
}

IControl* IGraphics::AttachControl (std::unique_ptr<IControl> control, int tag, const char* group)
{
    if (! control)
        return nullptr;
    IControl* c = control.get();
    // Attached and listed before the callbacks run, so OnInit and OnAttached can already find the
    // control through the context; controls they attach land behind it.
    c->SetAttachment (*this, *delegate, tag, group);
    controls.push_back (std::move (control));
    c->OnInit();
    c->OnAttached();
    c->SetDirty (false);
    return c;
}

void IGraphics::AttachPanelBackground (const IPattern& pattern)
{
    auto panel = std::make_unique<IPanelControl> (GetBounds(), pattern);
    panel->SetAttachment (*this, *delegate, kNoTag, "");
    IControl* c = panel.get();
    // Goes in at the front to be painted first, which raises every other control's index by one.
    controls.insert (controls.begin(), std::move (panel));
    c->OnInit();
    c->OnAttached();
    c->SetDirty (false);
}

IControl* IGraphics::GetControl (int idx) const
{
    if (idx < 0 || idx >= NControls())
        return nullptr;
    return controls[static_cast<std::size_t> (idx)].get();
}

IControl* IGraphics::GetControlWithTag (int tag) const
{
    // Untagged controls share kNoTag, so searching for it would return an arbitrary one of them.
    if (tag == kNoTag)
        return nullptr;
    for (const auto& c : controls)
        if (c->GetTag() == tag)
            return c.get();
    return nullptr;
}

int IGraphics::GetControlIdx (const IControl* control) const
{
    // Compares addresses without following the pointer, so null gives -1 and RemoveControl then
    // does nothing.
    for (int i = 0; i < NControls(); ++i)
        if (controls[static_cast<std::size_t> (i)].get() == control)
            return i;
    return -1;
}

void IGraphics::ForAllControls (const IControlFunction& func)
{
    // The size is read again on each turn, so controls that func attaches are visited as well.
    for (std::size_t i = 0; i < controls.size(); ++i)
        func (controls[i].get());
}

void IGraphics::ForControlInGroup (const char* group, const IControlFunction& func)
{
    const std::string name = group ? group : "";
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->GetGroup() == name)
            func (controls[i].get());
}

void IGraphics::ForControlWithParam (int paramIdx, const IControlFunction& func)
{
    // A control gets one call, even if several of its slots are linked to paramIdx.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i]->LinkedToParam (paramIdx) != kNoValIdx)
            func (controls[i].get());
}

void IGraphics::RemoveControl (IControl* control)
{
    const int idx = GetControlIdx (control);
    if (idx < 0)
        return;
    if (captured == control)
        captured = nullptr;
    if (mouseOver == control)
        mouseOver = nullptr;
    if (lastClicked == control)
        lastClicked = nullptr;
    // The owner gets no selection callback, as it is about to be destroyed.
    if (popup.control == control)
    {
        SetAreaDirty (popupView.GetRECT());
        popupView.Close();
        popup = {};
    }
    if (textEntry.control == control)
    {
        SetAreaDirty (textField.GetRECT());
        textField.Close();
        textEntry = {};
    }
    // Marked while the control still exists; the erase destroys it, and its place must be
    // repainted.
    SetAreaDirty (control->GetRECT());
    controls.erase (controls.begin() + idx);
}

void IGraphics::RemoveControlWithTag (int tag) { RemoveControl (GetControlWithTag (tag)); }

void IGraphics::RemoveAllControls()
{
    // Pointers go before the controls do, so a destructor that reaches the context finds none of
    // them still set.
    captured = mouseOver = lastClicked = nullptr;
    popup = {};
    popupView.Close();
    textEntry = {};
    textField.Close();
    controls.clear();
    SetAreaDirty (GetBounds());
}

void IGraphics::SendParameterValueFromDelegate (int paramIdx, double normalizedValue)
{
    ForControlWithParam (paramIdx,
                         [&] (IControl* c) {
                             // The slot is looked up per control, since the same parameter may sit
                             // in a different slot of each.
                             c->SetValueFromDelegate (normalizedValue, c->LinkedToParam (paramIdx));
                         });
}

void IGraphics::UpdatePeers (IControl* caller, int valIdx)
{
    const int paramIdx = caller->GetParamIdx (valIdx);
    // Read once before the loop, so all peers get the same value whatever their updates trigger.
    const double value = caller->GetValue (valIdx);
    ForControlWithParam (paramIdx,
                         [&] (IControl* c)
                         {
                             if (c != caller)
                                 c->SetValueFromDelegate (value, c->LinkedToParam (paramIdx));
                         });
}

} // namespace iplug::igraphics
