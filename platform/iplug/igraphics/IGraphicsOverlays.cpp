// Popup menus and text entry of IGraphics: opening, choosing, committing, the keys of an open
// menu, and drawing both above the controls when the window backend does not show them.

#include "platform/iplug/igraphics/IGraphics.h"

namespace iplug::igraphics
{

// Runs one popup menu and one text entry at a time, offering each to the backend first and showing
// it inside the editor when the backend declines. A set popup.menu or textEntry.control means that
// overlay is open. Opening another closes the earlier one without a choice or commit. Choosing,
// dismissing and committing copy the state and clear it before calling the control, so a callback
// may open a new overlay at once. Both are painted on top of the controls by DrawOverlays.
void IGraphics::CreatePopupMenu (IControl& control, IPopupMenu& menu, const IRECT& bounds,
                                 int valIdx)
{
    if (popup.menu)
        DismissPopupMenu();
    const bool native = backend->ShowPopupMenu (menu, bounds);
    popup = {&control, &menu, bounds, valIdx, native, false};
    if (! native)
    {
        popupView.Open (menu, bounds, GetBounds(), popupStyle, *this);
        SetAreaDirty (popupView.GetRECT());
    }
}

const IGraphicsPopupMenu* IGraphics::GetInWindowPopupMenu() const
{
    return popup.menu && ! popup.native ? &popupView : nullptr;
}

bool IGraphics::ChoosePopupMenuItem (int index)
{
    if (! popup.menu)
        return false;
    const IPopupMenu::Item* item = popup.menu->GetItem (index);
    // An index without an enabled item leaves the menu open and returns false.
    if (! item || ! item->GetEnabled())
        return false;
    const PopupState open = popup;
    // The state is cleared before the callbacks. Otherwise a menu opened from one of them would
    // make CreatePopupMenu dismiss this one and report a null selection as well.
    popup = {};
    // The area is marked before Close, which empties the rectangle.
    SetAreaDirty (popupView.GetRECT());
    popupView.Close();
    // The chosen index is stored first, so both the menu's function and the control can read it.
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
    SetAreaDirty (popupView.GetRECT());
    popupView.Close();
    // A null menu tells the control that nothing was chosen.
    open.control->OnPopupMenuSelection (nullptr, open.valIdx);
}

bool IGraphics::MenuMouseDown (float x, float y)
{
    // False makes the caller dismiss the menu, which covers any press in the editor while a native
    // menu is showing.
    if (popup.native || ! popupView.GetRECT().Contains (x, y))
        return false;
    // Separators, disabled items and the border keep the menu open; the release chooses.
    popup.tracking = true;
    if (popupView.Highlight (popupView.ItemAt (x, y)))
        SetAreaDirty (popupView.GetRECT());
    return true;
}

bool IGraphics::MenuKeyDown (const IKeyPress& key)
{
    bool changed = false;
    switch (key.VK)
    {
        case kVK_UP:
        case kVK_DOWN:
            // Up and Down count as handled even when the highlight cannot move, so they do not
            // reach a control.
            changed = popupView.Step (key.VK == kVK_UP ? -1 : 1);
            break;
        case kVK_HOME:
        case kVK_END:
        case kVK_PRIOR:
        case kVK_NEXT:
            // Page Up acts as Home and Page Down as End.
            changed = popupView.HighlightEnd (key.VK == kVK_END || key.VK == kVK_NEXT);
            break;
        case kVK_RETURN:
        case kVK_SPACE:
            // Nothing highlighted, or nothing that can be chosen: the menu stays open.
            ChoosePopupMenuItem (popupView.GetHighlighted());
            return true;
        case kVK_ESCAPE:
            DismissPopupMenu();
            return true;
        default:
            return false;
    }
    if (changed)
        SetAreaDirty (popupView.GetRECT());
    return true;
}

void IGraphics::CreateTextEntry (IControl& control, const IText& text, const IRECT& bounds,
                                 const char* str, int valIdx)
{
    if (textEntry.control)
        DismissTextEntry();
    const std::string initial = str ? str : "";
    // The field is opened even when the backend shows its own, so SetTextEntryString and the
    // closing code can use it in both cases.
    textField.Open (text, bounds, initial);
    const bool native = backend->ShowTextEntry (text, bounds, initial);
    textEntry = {&control, valIdx, native, false};
    if (! native)
        SetAreaDirty (bounds);
    control.SetDirty (false);
}

const IGraphicsTextEntry* IGraphics::GetInWindowTextEntry() const
{
    return textEntry.control && ! textEntry.native ? &textField : nullptr;
}

void IGraphics::SetTextEntryString (const std::string& str)
{
    if (! textEntry.control)
        return;
    textField.SetString (str);
    SetAreaDirty (textField.GetRECT());
}

bool IGraphics::CommitTextEntry (const std::string& str)
{
    if (! textEntry.control)
        return false;
    const TextEntryState open = textEntry;
    // Cleared before the control is called, so its handler may start another entry without this
    // one being dismissed.
    textEntry = {};
    SetAreaDirty (textField.GetRECT());
    textField.Close();
    open.control->SetDirty (false);
    const int paramIdx = open.control->GetParamIdx (open.valIdx);
    // With a parameter the text is converted to a normalized value and set inside a gesture of its
    // own. A control value without a parameter gets the raw text through OnTextEntryCompletion.
    if (paramIdx >= 0)
    {
        if (auto normalized = delegate->ParamTextToNormalized (paramIdx, str))
        {
            delegate->BeginInformHostOfParamChangeFromUI (paramIdx);
            open.control->SetValueFromUserInput (*normalized, open.valIdx);
            delegate->EndInformHostOfParamChangeFromUI (paramIdx);
        }
        // Text that is no value of the parameter changes nothing.
        return true;
    }
    open.control->OnTextEntryCompletion (str.c_str(), open.valIdx);
    return true;
}

// Closes the entry without passing any text to the control, unlike CommitTextEntry.
void IGraphics::DismissTextEntry()
{
    if (! textEntry.control)
        return;
    SetAreaDirty (textField.GetRECT());
    textEntry.control->SetDirty (false);
    textEntry = {};
    textField.Close();
}

void IGraphics::DrawOverlays (const DirtyRegion& drawn)
{
    // The clip is widened to whole pixels at the current draw scale and set between save and
    // restore. Clearing the path on both sides keeps leftover shapes out of the overlay and the
    // overlay's shapes out of later drawing.
    const auto drawClipped = [this] (const IRECT& area, const auto& draw)
    {
        PathTransformSave();
        PathClipRegion (area.GetPixelAligned (GetDrawScale()));
        PathClear();
        draw();
        PathClear();
        PathTransformRestore();
    };
    if (textEntry.control && ! textEntry.native && drawn.intersects (textField.GetRECT()))
        drawClipped (textField.GetRECT(), [this] { textField.Draw (*this); });
    // Drawn after the text field, so the menu covers it where they overlap.
    if (popup.menu && ! popup.native && drawn.intersects (popupView.GetRECT()))
        drawClipped (popupView.GetRECT(), [this] { popupView.Draw (*this); });
}

} // namespace iplug::igraphics
