// Mouse dispatch, cursors, links, popup menus and text entry of IGraphics.

#include "platform/iplug/igraphics/IGraphics.h"

#include <cmath>

namespace iplug::igraphics
{

IControl* IGraphics::GetMouseControl (float x, float y) const
{
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    {
        IControl* c = it->get();
        if (c->IsHidden() || c->GetIgnoreMouse())
            continue;
        if (c->IsDisabled() && ! c->GetMouseEventsWhenDisabled())
            continue;
        if (c->IsHit (x, y))
            return c;
    }
    return nullptr;
}

void IGraphics::DispatchMouseDown (IControl* c, float x, float y, const IMouseMod& mod)
{
    captured = c;
    gestureParams.clear();
    for (int v = 0; v < c->NVals(); ++v)
        if (c->GetParamIdx (v) >= 0)
            gestureParams.push_back (c->GetParamIdx (v));
    for (int p : gestureParams)
        delegate->BeginInformHostOfParamChangeFromUI (p);
    c->OnMouseDown (x, y, mod);
}

void IGraphics::OnMouseDown (float x, float y, const IMouseMod& mod)
{
    const float prevX = mouseDownX;
    const float prevY = mouseDownY;
    mouseDownX = x;
    mouseDownY = y;
    if (popup.menu)
        DismissPopupMenu();
    if (textEntry.control)
        DismissTextEntry();
    IControl* c = GetMouseControl (x, y);
    const double now = GetTimeMs();
    const bool isDouble = c && c == lastClicked && now - lastClickMs <= doubleClickMs &&
                          std::abs (x - prevX) <= 4.f && std::abs (y - prevY) <= 4.f;
    if (! c)
    {
        lastClicked = nullptr;
        return;
    }
    if (isDouble)
    {
        // A third press starts a new sequence.
        lastClicked = nullptr;
        OnMouseDblClick (x, y, mod);
        return;
    }
    lastClicked = c;
    lastClickMs = now;
    DispatchMouseDown (c, x, y, mod);
}

void IGraphics::OnMouseDblClick (float x, float y, const IMouseMod& mod)
{
    IControl* c = GetMouseControl (x, y);
    if (! c)
        return;
    if (c->GetDblAsSingleClick())
        DispatchMouseDown (c, x, y, mod);
    else
        c->OnMouseDblClick (x, y, mod);
}

void IGraphics::OnMouseUp (float x, float y, const IMouseMod& mod)
{
    IControl* c = captured;
    captured = nullptr;
    if (c)
        c->OnMouseUp (x, y, mod);
    const std::vector<int> ended = std::move (gestureParams);
    gestureParams.clear();
    for (int p : ended)
        delegate->EndInformHostOfParamChangeFromUI (p);
}

void IGraphics::OnMouseDrag (float x, float y, float dX, float dY, const IMouseMod& mod)
{
    if (captured && ! captured->IsHidden())
        captured->OnMouseDrag (x, y, dX, dY, mod);
}

bool IGraphics::OnMouseOver (float x, float y, const IMouseMod& mod)
{
    if (! mouseOverEnabled)
        return false;
    IControl* c = GetMouseControl (x, y);
    if (mouseOver && mouseOver != c)
        mouseOver->OnMouseOut();
    mouseOver = c;
    if (c)
        c->OnMouseOver (x, y, mod);
    return c != nullptr;
}

void IGraphics::OnMouseOut()
{
    if (mouseOver)
        mouseOver->OnMouseOut();
    mouseOver = nullptr;
}

void IGraphics::OnMouseWheel (float x, float y, const IMouseMod& mod, float d)
{
    if (IControl* c = GetMouseControl (x, y))
        c->OnMouseWheel (x, y, mod, d);
}

bool IGraphics::OnKeyDown (float x, float y, const IKeyPress& key)
{
    IControl* c = GetMouseControl (x, y);
    return c != nullptr && c->OnKeyDown (x, y, key);
}

bool IGraphics::OnKeyUp (float x, float y, const IKeyPress& key)
{
    IControl* c = GetMouseControl (x, y);
    return c != nullptr && c->OnKeyUp (x, y, key);
}

void IGraphics::GetMouseDownPoint (float& x, float& y) const
{
    x = mouseDownX;
    y = mouseDownY;
}

ECursor IGraphics::SetMouseCursor (ECursor c)
{
    const ECursor previous = cursor;
    cursor = c;
    backend->SetCursor (c);
    return previous;
}

bool IGraphics::OpenURL (const char* url, const char*, const char*, const char*)
{
    if (! url || ! *url)
        return false;
    return backend->OpenURL (url);
}

void IGraphics::CreatePopupMenu (IControl& control, IPopupMenu& menu, const IRECT& bounds,
                                 int valIdx)
{
    if (popup.menu)
        DismissPopupMenu();
    popup = {&control, &menu, bounds, valIdx};
    backend->ShowPopupMenu (menu, bounds);
}

bool IGraphics::ChoosePopupMenuItem (int index)
{
    if (! popup.menu)
        return false;
    const IPopupMenu::Item* item = popup.menu->GetItem (index);
    if (! item || ! item->GetEnabled())
        return false;
    const PopupState open = popup;
    popup = {};
    open.menu->SetChosenItemIdx (index);
    open.menu->ExecFunction();
    open.control->OnPopupMenuSelection (open.menu, open.valIdx);
    return true;
}

void IGraphics::DismissPopupMenu()
{
    if (! popup.menu)
        return;
    const PopupState open = popup;
    popup = {};
    open.control->OnPopupMenuSelection (nullptr, open.valIdx);
}

void IGraphics::CreateTextEntry (IControl& control, const IText& text, const IRECT& bounds,
                                 const char* str, int valIdx)
{
    if (textEntry.control)
        DismissTextEntry();
    textEntry = {&control, text, bounds, str ? str : "", valIdx};
    if (! backend->ShowTextEntry (text, bounds, textEntry.str))
        SetAreaDirty (bounds);
    control.SetDirty (false);
}

void IGraphics::SetTextEntryString (const std::string& str)
{
    if (! textEntry.control)
        return;
    textEntry.str = str;
    SetAreaDirty (textEntry.bounds);
}

bool IGraphics::CommitTextEntry (const std::string& str)
{
    if (! textEntry.control)
        return false;
    const TextEntryState open = textEntry;
    textEntry = {};
    SetAreaDirty (open.bounds);
    open.control->SetDirty (false);
    const int paramIdx = open.control->GetParamIdx (open.valIdx);
    if (paramIdx >= 0)
    {
        if (auto normalized = delegate->ParamTextToNormalized (paramIdx, str))
        {
            delegate->BeginInformHostOfParamChangeFromUI (paramIdx);
            open.control->SetValueFromUserInput (*normalized, open.valIdx);
            delegate->EndInformHostOfParamChangeFromUI (paramIdx);
            return true;
        }
        // Text that is no value of the parameter changes nothing.
        return true;
    }
    open.control->OnTextEntryCompletion (str.c_str(), open.valIdx);
    return true;
}

void IGraphics::DismissTextEntry()
{
    if (! textEntry.control)
        return;
    SetAreaDirty (textEntry.bounds);
    textEntry.control->SetDirty (false);
    textEntry = {};
}

void IGraphics::SetBackend (std::unique_ptr<IGraphicsBackend> b)
{
    // The old backend may own the memory the image is drawn in: it goes after the surface.
    std::unique_ptr<IGraphicsBackend> previous = std::move (backend);
    backend = b ? std::move (b) : std::make_unique<IGraphicsBackend>();
    // The new backend may offer the memory to draw into: everything is drawn again there.
    ResizeSurface (WidthPixels(), HeightPixels());
    previous.reset();
    backend->Resized (WidthPixels(), HeightPixels());
    SetAreaDirty (GetBounds());
}

} // namespace iplug::igraphics
