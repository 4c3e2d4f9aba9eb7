// Mouse and key dispatch, cursors and links of IGraphics.

#include "platform/iplug/igraphics/IGraphics.h"

#include <cmath>

namespace iplug::igraphics
{

// Takes window input and decides who gets it: an open popup menu, an open text entry, or the
// topmost control under the pointer, found by walking the control list from its end. A press
// captures its control and opens a host gesture for the control's parameters; drags then go to
// that control wherever the pointer is, and the release ends the gesture. Presses look at the menu
// before the text entry, while keys look at the text entry first. Menus and entries shown by the
// backend are mostly left to it, but a press in the editor still closes them.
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
    // The parameter indexes are stored at the press, so the release ends exactly the gestures
    // begun here even if the control is bound differently by then. Values with indexes 3, -1 and 5
    // give gestures for 3 and 5.
    for (int v = 0; v < c->NVals(); ++v)
        if (c->GetParamIdx (v) >= 0)
            gestureParams.push_back (c->GetParamIdx (v));
    for (int p : gestureParams)
        delegate->BeginInformHostOfParamChangeFromUI (p);
    c->OnMouseDown (x, y, mod);
}

void IGraphics::OnMouseDown (float x, float y, const IMouseMod& mod)
{
    // The previous press position is kept before it is overwritten, because the double-click test
    // below compares against it. The new one is stored even when a menu takes the press, since
    // OnMouseDrag measures its distance from there.
    const float prevX = mouseDownX;
    const float prevY = mouseDownY;
    mouseDownX = x;
    mouseDownY = y;
    if (popup.menu)
    {
        // The press that closes a menu, or lands in it, reaches no control.
        if (! MenuMouseDown (x, y))
            DismissPopupMenu();
        lastClicked = nullptr;
        return;
    }
    if (textEntry.control)
    {
        // Inside the in-window field the press only moves the caret and starts a selection. Any
        // other press commits the text and carries on to the control under it.
        if (! textEntry.native && textField.GetRECT().Contains (x, y))
        {
            textField.PlaceCaret (*this, x, mod.S);
            textEntry.selecting = true;
            SetAreaDirty (textField.GetRECT());
            lastClicked = nullptr;
            return;
        }
        CommitTextEntry();
    }
    IControl* c = GetMouseControl (x, y);
    const double now = GetTimeMs();
    // The test for a null c matters because lastClicked is null too after a reset. With the last
    // press at (100, 50), one at (103, 54) still counts as a double click, one at (105, 50) does
    // not.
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
    // With a menu or text entry open, a double click is handled as an ordinary press, so it closes
    // or commits like one.
    if (popup.menu || textEntry.control)
    {
        OnMouseDown (x, y, mod);
        return;
    }
    IControl* c = GetMouseControl (x, y);
    if (! c)
        return;
    // Only the single-click route captures the control and opens a gesture; OnMouseDblClick on the
    // control runs without either.
    if (c->GetDblAsSingleClick())
        DispatchMouseDown (c, x, y, mod);
    else
        c->OnMouseDblClick (x, y, mod);
}

void IGraphics::OnMouseUp (float x, float y, const IMouseMod& mod)
{
    textEntry.selecting = false;
    IControl* c = captured;
    // The capture is dropped before the control's handler runs, so events raised from inside it
    // find no captured control.
    captured = nullptr;
    if (c)
        c->OnMouseUp (x, y, mod);
    // Gestures end after the control's OnMouseUp, so values it sets there still belong to them.
    // The list is moved out first, and cleared because a moved-from vector has no guaranteed
    // content.
    const std::vector<int> ended = std::move (gestureParams);
    gestureParams.clear();
    for (int p : ended)
        delegate->EndInformHostOfParamChangeFromUI (p);
    // Tracking is set by a press inside the menu or by a drag of more than 4 units. A click that
    // opens a menu and is released in place therefore leaves it open, while press, drag and
    // release chooses an item.
    if (popup.menu && ! popup.native && popup.tracking)
    {
        popup.tracking = false;
        const int item = popupView.ItemAt (x, y);
        if (popupView.IsEnabled (item))
            ChoosePopupMenuItem (item);
    }
}

void IGraphics::OnMouseDrag (float x, float y, float dX, float dY, const IMouseMod& mod)
{
    if (popup.menu)
    {
        if (popup.native)
            return;
        // After a press at (10, 10), a move to (12, 13) does not start tracking, but one to (15,
        // 10) does.
        if (std::abs (x - mouseDownX) > 4.f || std::abs (y - mouseDownY) > 4.f)
            popup.tracking = true;
        if (popupView.Highlight (popupView.ItemAt (x, y)))
            SetAreaDirty (popupView.GetRECT());
        return;
    }
    if (textEntry.selecting && textEntry.control)
    {
        // Passing true where a press passes the shift state makes a drag act like a shift press.
        textField.PlaceCaret (*this, x, true);
        SetAreaDirty (textField.GetRECT());
        return;
    }
    // A control hidden during the drag gets no more moves but stays captured, so its release still
    // arrives.
    if (captured && ! captured->IsHidden())
        captured->OnMouseDrag (x, y, dX, dY, mod);
}

bool IGraphics::OnMouseOver (float x, float y, const IMouseMod& mod)
{
    if (! mouseOverEnabled)
        return false;
    // While an in-window menu is open the controls below get no hover calls. Outside the items
    // ItemAt gives -1, which clears the highlight.
    if (popup.menu && ! popup.native)
    {
        if (popupView.Highlight (popupView.ItemAt (x, y)))
            SetAreaDirty (popupView.GetRECT());
        return popupView.GetRECT().Contains (x, y);
    }
    IControl* c = GetMouseControl (x, y);
    // The old control hears that the pointer left before the new one hears that it arrived; moving
    // within one control sends no OnMouseOut.
    if (mouseOver && mouseOver != c)
        mouseOver->OnMouseOut();
    mouseOver = c;
    if (c)
        c->OnMouseOver (x, y, mod);
    return c != nullptr;
}

void IGraphics::OnMouseOut()
{
    if (popup.menu && ! popup.native && popupView.Highlight (-1))
        SetAreaDirty (popupView.GetRECT());
    if (mouseOver)
        mouseOver->OnMouseOut();
    mouseOver = nullptr;
}

void IGraphics::OnMouseWheel (float x, float y, const IMouseMod& mod, float d)
{
    if (popup.menu)
        return;
    IControl* c = GetMouseControl (x, y);
    if (! c)
        return;
    // One wheel event is one gesture: hosts record automation only inside one.
    std::vector<int> params;
    // A local list is used instead of gestureParams, so turning the wheel during a press leaves
    // the gesture of that press untouched.
    for (int v = 0; v < c->NVals(); ++v)
        if (c->GetParamIdx (v) >= 0)
            params.push_back (c->GetParamIdx (v));
    for (int p : params)
        delegate->BeginInformHostOfParamChangeFromUI (p);
    c->OnMouseWheel (x, y, mod, d);
    for (int p : params)
        delegate->EndInformHostOfParamChangeFromUI (p);
}

bool IGraphics::OnKeyDown (float x, float y, const IKeyPress& key)
{
    if (textEntry.control && ! textEntry.native)
    {
        switch (textField.OnKeyDown (key))
        {
            case IGraphicsTextEntry::EKeyResult::Commit:
                CommitTextEntry();
                return true;
            case IGraphicsTextEntry::EKeyResult::Cancel:
                DismissTextEntry();
                return true;
            case IGraphicsTextEntry::EKeyResult::Handled:
                SetAreaDirty (textField.GetRECT());
                return true;
            // A key the field ignores is reported as unhandled and is not offered to the control
            // under the pointer.
            case IGraphicsTextEntry::EKeyResult::Ignored:
                return false;
        }
    }
    if (popup.menu && ! popup.native)
        return MenuKeyDown (key);
    IControl* c = GetMouseControl (x, y);
    return c != nullptr && c->OnKeyDown (x, y, key);
}

bool IGraphics::OnKeyUp (float x, float y, const IKeyPress& key)
{
    // While the field is open, releases are claimed unless control or alt is held.
    if (textEntry.control && ! textEntry.native)
        return ! key.C && ! key.A;
    if (popup.menu && ! popup.native)
        return false;
    IControl* c = GetMouseControl (x, y);
    return c != nullptr && c->OnKeyUp (x, y, key);
}

void IGraphics::GetMouseDownPoint (float& x, float& y) const
{
    x = mouseDownX;
    y = mouseDownY;
}

// Returns the former cursor so that a caller can put it back later.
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

void IGraphics::SetBackend (std::unique_ptr<IGraphicsBackend> b)
{
    // The old backend may own the memory the image is drawn in: it goes after the surface.
    std::unique_ptr<IGraphicsBackend> previous = std::move (backend);
    // A null argument installs a plain IGraphicsBackend, so the other methods can use backend
    // without a null check.
    backend = b ? std::move (b) : std::make_unique<IGraphicsBackend>();
    // The new backend may offer the memory to draw into: everything is drawn again there.
    ResizeSurface (WidthPixels(), HeightPixels());
    previous.reset();
    backend->Resized (WidthPixels(), HeightPixels());
    SetAreaDirty (GetBounds());
}

} // namespace iplug::igraphics
