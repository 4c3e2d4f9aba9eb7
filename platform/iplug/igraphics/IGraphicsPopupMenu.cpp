// The popup menu that a graphics context draws inside its own image.

#include "platform/iplug/igraphics/IGraphicsPopupMenu.h"

#include "platform/iplug/igraphics/IGraphics.h"
#include "platform/iplug/igraphics/IPopupMenu.h"

#include <algorithm>

namespace iplug::igraphics
{

// Lays out a menu once when it opens, then answers hit tests and moves a highlight over the stored
// rows until it is closed. Rows are first stacked from zero, since the final position depends on
// the total height, and then shifted into editor coordinates. Highlight changes pass through
// Highlight, which accepts only enabled items and tells the caller whether a redraw is needed. The
// menu is held by pointer and read again on drawing, so its items must not change in number while
// it is open.
void IGraphicsPopupMenu::Open (IPopupMenu& m, const IRECT& anchor, const IRECT& editor,
                               const IPopupMenuStyle& s, const IGraphics& g)
{
    menu = &m;
    style = s;
    // A zero or negative style height still gives rows of one unit.
    const float itemH = std::max (1.f, style.itemHeight);
    const float textL = style.padding + itemH;

    float width = std::max (anchor.W(), 2.f * style.padding + itemH);
    float height = 1.f; // a one-unit border above and below the items
    rows.clear();
    for (int i = 0; i < m.NItems(); ++i)
    {
        const IPopupMenu::Item* item = m.GetItem (i);
        const float h = item->GetIsSeparator() ? 0.5f * itemH : itemH;
        // With a height of 20, an item, a separator and an item give rows 1 to 21, 21 to 31 and 31
        // to 51; the bottom border makes the total 52.
        rows.emplace_back (height, height + h);
        height += h;
        if (! item->GetIsSeparator())
        {
            IRECT measured;
            // With padding 8 and height 20 the text starts at 28, so a text 50 wide needs 28 + 50
            // + 8 = 86.
            width = std::max (width, textL + g.MeasureText (style.text, item->GetText(), measured) +
                                         style.padding);
        }
    }

    height += 1.f;

    // Below-right of the anchor; to the left or above it where the editor ends.
    float left = anchor.L;
    if (left + width > editor.R)
        left = editor.R - width;
    // Applied last, so a menu wider than the editor keeps its left edge visible.
    left = std::max (left, editor.L);
    float top = anchor.B;
    // For an editor from 0 to 240 and an anchor from 180 to 200, a menu 52 high would end at 252,
    // so it opens above at 128. Without room above, it is aligned with the editor's bottom.
    if (top + height > editor.B)
        top = anchor.T - height >= editor.T ? anchor.T - height : editor.B - height;
    top = std::max (top, editor.T);
    bounds = {left, top, left + width, top + height};
    for (auto& [rowT, rowB] : rows)
    {
        rowT += top;
        rowB += top;
    }

    highlighted = -1;
    Highlight (m.GetChosenItemIdx());
}

void IGraphicsPopupMenu::Close()
{
    menu = nullptr;
    bounds = {};
    rows.clear();
    highlighted = -1;
}

IRECT IGraphicsPopupMenu::GetItemRECT (int index) const
{
    if (index < 0 || index >= static_cast<int> (rows.size()))
        return {};
    const auto& [t, b] = rows[static_cast<std::size_t> (index)];
    // One unit is left free at each side for the outline, like the border above and below.
    return {bounds.L + 1.f, t, bounds.R - 1.f, b};
}

int IGraphicsPopupMenu::ItemAt (float x, float y) const
{
    // Disabled items and separators are found too, so callers check the index with IsEnabled or
    // Highlight.
    for (int i = 0; i < static_cast<int> (rows.size()); ++i)
        if (GetItemRECT (i).Contains (x, y))
            return i;
    return -1;
}

bool IGraphicsPopupMenu::IsEnabled (int index) const
{
    const IPopupMenu::Item* item = menu ? menu->GetItem (index) : nullptr;
    return item != nullptr && item->GetEnabled();
}

bool IGraphicsPopupMenu::Highlight (int index)
{
    // An item that cannot be chosen clears the highlight instead of keeping the old one.
    const int next = IsEnabled (index) ? index : -1;
    const bool changed = next != highlighted;
    highlighted = next;
    return changed;
}

bool IGraphicsPopupMenu::Step (int dir)
{
    if (! menu)
        return false;
    const int n = menu->NItems();
    if (highlighted < 0)
        return HighlightEnd (dir < 0);
    // Skips items that cannot be chosen and does not wrap: from item 1 with item 2 disabled it
    // goes to 3. If none follows, the highlight stays.
    for (int i = highlighted + dir; i >= 0 && i < n; i += dir)
        if (IsEnabled (i))
            return Highlight (i);
    return false;
}

bool IGraphicsPopupMenu::HighlightEnd (bool last)
{
    if (! menu)
        return false;
    const int n = menu->NItems();
    for (int k = 0; k < n; ++k)
    {
        // For four items the search runs 3, 2, 1, 0 when looking for the last, otherwise 0 to 3.
        const int i = last ? n - 1 - k : k;
        if (IsEnabled (i))
            return Highlight (i);
    }
    return false;
}

void IGraphicsPopupMenu::Draw (IGraphics& g) const
{
    if (! menu)
        return;
    g.FillRect (style.background, bounds);
    // Half a unit inside the bounds, a one-unit stroke stays within the menu's area.
    g.DrawRect (style.outline, bounds.GetPadded (-0.5f));
    const float itemH = std::max (1.f, style.itemHeight);
    for (int i = 0; i < menu->NItems(); ++i)
    {
        const IPopupMenu::Item* item = menu->GetItem (i);
        const IRECT r = GetItemRECT (i);
        if (item->GetIsSeparator())
        {
            g.DrawLine (style.separator, r.L + style.padding, r.MH(), r.R - style.padding, r.MH());
            continue;
        }
        IColor color = style.text.mFGColor;
        if (i == highlighted)
        {
            g.FillRect (style.highlight, r);
            color = style.highlightText;
        }
        else if (! item->GetEnabled())
            color = style.disabledText;
        if (item->GetChecked())
        {
            // A tick in the column left of the text.
            const float x = r.L + style.padding;
            // For a height of 20, s is 10: the tick goes 3.5 right and down, then up to 10 right
            // and 4 above the start.
            const float s = 0.5f * itemH;
            const float y = r.MH();
            g.PathMoveTo (x, y);
            g.PathLineTo (x + 0.35f * s, y + 0.35f * s);
            g.PathLineTo (x + s, y - 0.4f * s);
            g.PathStroke (IPattern (color), 1.5f);
        }
        IText text = style.text;
        text.mFGColor = color;
        text.mAlign = EAlign::Near;
        text.mVAlign = EVAlign::Middle;
        // The same indent as textL in Open, which the width was measured with.
        g.DrawText (text, item->GetText(), r.GetReducedFromLeft (style.padding + itemH));
    }
}

} // namespace iplug::igraphics
