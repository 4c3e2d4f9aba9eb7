/*
 * Shows the chosen entry of an owned menu and lets a click pick another. A mouse press marks the
 * control dirty with its action, that action opens the menu, and the answer comes back through
 * OnPopupMenuSelection, which updates the text and tells the callback. The shown index is kept
 * apart from the menu's own chosen index, so that a pick that cannot stand can be undone.
 */
#include "source/control/qmplug_controls/PopupControl.h"

#include "source/control/Shapes.h"

namespace qm::control
{

using iplug::igraphics::EAlign;
using iplug::igraphics::IControl;
using iplug::igraphics::IFillOptions;
using iplug::igraphics::IGraphics;
using iplug::igraphics::IMouseMod;
using iplug::igraphics::IPattern;
using iplug::igraphics::IPopupMenu;
using iplug::igraphics::IPopupMenuStyle;
using iplug::igraphics::IRECT;
using qm::design::color::Purpose;

// A null menu is replaced by an empty one, so the other methods can use it without a check. The
// radius is half the box height: a box 24 units high gets 12, which makes its ends half circles.
PopupControl::PopupControl (const IRECT& bounds, int paramIdx, std::unique_ptr<IPopupMenu> m,
                            unsigned short initialIndex, std::function<void (int)> select,
                            const qm::design::Style& s, const std::string& label)
    : ControlBase (
          bounds, paramIdx,
          [] (IControl* c) { static_cast<PopupControl*> (c)->createPopupMenu (c); }, s, label)
    , menu (m ? std::move (m) : std::make_unique<IPopupMenu>())
    , onSelect (std::move (select))
    , cornerRadius ((controlRect.B - controlRect.T) * 0.5f)
{
    menu->SetChosenItemIdx (initialIndex);
    shownIndex = menu->GetChosenItemIdx();
    valueStr = menu->GetItemText (initialIndex);
    setupGraphics();
}

void PopupControl::setupGraphics()
{
    hoverGradient = faceGradient (controlRect, controlRect.W(), style.colors, Purpose::Hover);
    iconText = qm::design::DefaultIconText;
    iconText.mFGColor = style.colors.getColor (Purpose::Outline);
    iconText.mAlign = EAlign::Far;
}

void PopupControl::OnInit()
{
    attachLabel (GetUI(), labelStr);
    attachValueField (style.valuePosition);
}

void PopupControl::createPopupMenu (IControl* control)
{
    IGraphics* ui = control ? control->GetUI() : nullptr;
    if (! ui)
        return;
    float x = 0.f;
    float y = 0.f;
    ui->GetMouseDownPoint (x, y);
    const auto& colors = style.colors;
    IPopupMenuStyle look;
    look.text = style.valueText;
    look.text.mFGColor = colors.getColor (Purpose::Text);
    look.background = colors.getColor (Purpose::Background);
    look.outline = colors.getColor (Purpose::Outline);
    look.highlight = colors.getColor (Purpose::Accent);
    look.highlightText = colors.getColor (Purpose::Text);
    look.disabledText = colors.getColor (Purpose::TextInactive);
    look.separator = colors.getColor (Purpose::Frame);
    ui->SetPopupMenuStyle (look);
    // Taken before the menu opens, because a pick moves the menu's own chosen index;
    // OnPopupMenuSelection puts this one back after a separator or disabled item.
    shownIndex = menu->GetChosenItemIdx();
    // The anchor is an empty rectangle at the pointer, so the menu opens there and not at the box.
    ui->CreatePopupMenu (*control, *menu, IRECT (x, y, x, y), 0);
}

void PopupControl::OnMouseDown (float, float, const IMouseMod&) { SetDirty (true, -1); }

void PopupControl::OnPopupMenuSelection (IPopupMenu* chosen, int)
{
    if (chosen)
    {
        const int i = chosen->GetChosenItemIdx();
        const IPopupMenu::Item* item = chosen->GetItem (i);
        if (item && item->GetEnabled())
        {
            // Text and index are set before the callback runs, so a callback that looks at this
            // control finds the new choice.
            valueStr = item->text;
            shownIndex = i;
            if (onSelect)
                onSelect (i);
        }
        else
            // A separator or a disabled item is no choice: the shown item stays current.
            chosen->SetChosenItemIdx (shownIndex);
    }
    pressed = false;
    mMouseIsOver = false;
    // Redraw without the action: passing true would run createPopupMenu and open the menu again.
    SetDirty (false, -1);
}

void PopupControl::showItem (int index)
{
    const IPopupMenu::Item* item = menu->GetItem (index);
    if (! item || ! item->GetEnabled() || index == shownIndex)
        return;
    menu->SetChosenItemIdx (index);
    shownIndex = index;
    valueStr = item->text;
    SetDirty (false, -1);
}

void PopupControl::Draw (IGraphics& g)
{
    const IRECT& c = controlRect;
    const float cr = cornerRadius;
    // One path serves both steps: the fill is told to preserve it, so the stroke below still has
    // an outline to draw.
    g.PathRoundRect (c, cr);
    if (pressed || mMouseIsOver)
        g.PathFill (hoverGradient, IFillOptions (true), &mBlend);
    g.PathStroke (IPattern (style.colors.getColor (Purpose::Outline)), style.lineWidth, {},
                  &mBlend);
    g.DrawText (iconText, arrowGlyph, IRECT (c.L + cr, c.T, c.R - cr, c.B), &mBlend);
    drawLabel (g);
    if (style.showValue)
        drawValue (g);
}

} // namespace qm::control
