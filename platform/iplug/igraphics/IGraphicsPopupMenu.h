#pragma once

#include "platform/iplug/igraphics/IGraphicsStructs.h"

#include <vector>

namespace iplug::igraphics
{

class IGraphics;
class IPopupMenu;

/** Look of the menus a graphics context draws inside its own image. Plain value type; a
 *  control that opens a menu may hand in its palette's colours first. */
struct IPopupMenuStyle
{
    /** Font, size and colour of the item texts (the alignment is ignored: items are
     *  left-aligned, vertically centred). */
    IText text{14.f, COLOR_BLACK, nullptr, EAlign::Near, EVAlign::Middle};
    IColor background = COLOR_WHITE;
    IColor outline = COLOR_GRAY;
    /** Background and text of the highlighted item. */
    IColor highlight = IColor (255, 48, 128, 208);
    IColor highlightText = COLOR_WHITE;
    /** Text of disabled items and titles. */
    IColor disabledText = COLOR_MID_GRAY;
    IColor separator = COLOR_MID_GRAY;
    /** Height of a text item in units; a separator takes half of it. */
    float itemHeight = 20.f;
    /** Horizontal inset of the texts, units; the check mark column takes one more item height. */
    float padding = 8.f;
};

/** The layout, highlight and drawing of one open popup menu inside the editor: items below the
 *  anchor (moved to stay in the editor), separators, disabled items, a check mark on checked
 *  items and one highlighted enabled item. Items with a submenu are shown as plain items: no
 *  nested menu opens. It decides nothing about choices: IGraphics routes the mouse and keys and
 *  reports the result. [main thread] */
class IGraphicsPopupMenu
{
public:
    /** Lays menu out at anchor (units; a zero-size anchor is a point): top-left corner at the
     *  anchor's bottom-left, at least as wide as the anchor, moved left or above the anchor when
     *  it would leave editor. The highlight starts on the menu's chosen item when that one is
     *  enabled. The menu must outlive the opening. */
    void Open (IPopupMenu& menu, const IRECT& anchor, const IRECT& editor,
               const IPopupMenuStyle& style, const IGraphics& g);
    /** Forgets the menu. */
    void Close();

    bool IsOpen() const { return menu != nullptr; }
    IPopupMenu* GetMenu() const { return menu; }
    /** The area the menu covers, units (empty when closed). */
    const IRECT& GetRECT() const { return bounds; }
    /** Area of item index (empty out of range). */
    IRECT GetItemRECT (int index) const;
    /** The item at (x, y), or -1 outside the items. */
    int ItemAt (float x, float y) const;
    /** True when item index exists and can be chosen. */
    bool IsEnabled (int index) const;

    /** Highlighted item, -1 for none. */
    int GetHighlighted() const { return highlighted; }
    /** Highlights index when it can be chosen, else nothing; true when the highlight changed. */
    bool Highlight (int index);
    /** Moves the highlight to the next item that can be chosen (dir +1 down, -1 up), staying on
     *  the last one at either end; with none highlighted, Down starts at the first and Up at the
     *  last. True when the highlight changed. */
    bool Step (int dir);
    /** Highlights the first (or last) item that can be chosen. */
    bool HighlightEnd (bool last);

    /** Draws the menu with the style it was opened with. */
    void Draw (IGraphics& g) const;

private:
    IPopupMenu* menu = nullptr;
    IPopupMenuStyle style;
    IRECT bounds;
    /** Top and bottom of each item, units. */
    std::vector<std::pair<float, float>> rows;
    int highlighted = -1;
};

} // namespace iplug::igraphics
