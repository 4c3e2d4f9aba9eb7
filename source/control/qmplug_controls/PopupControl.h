#pragma once

#include "platform/iplug/igraphics/IPopupMenu.h"
#include "source/control/ControlBase.h"

#include <functional>
#include <memory>
#include <string>

namespace qm::control
{

/** A drop-down: a rounded box with the chosen item's text and an arrow glyph; a click opens
 *  its menu at the mouse, and choosing an item shows its text and reports its index. Items
 *  that cannot be chosen (separators, disabled items, titles) are never reported. The control
 *  owns its menu. [main thread] */
class PopupControl : public ControlBase
{
public:
    /** The arrow glyph of the icon font, U+F107. */
    static constexpr const char* arrowGlyph = "\xEF\x84\x87";

    /** bounds: the box. menu: taken over. initialIndex: the item shown first (one beyond the
     *  items shows no text). onSelect: called with each chosen index. */
    PopupControl (const iplug::igraphics::IRECT& bounds, int paramIdx,
                  std::unique_ptr<iplug::igraphics::IPopupMenu> menu, unsigned short initialIndex,
                  std::function<void (int)> onSelect, const qm::design::Style& style,
                  const std::string& label);
    ~PopupControl() override = default;

    /** Opens the menu at the last mouse-down point of the graphics context, in the palette's
     *  colours. */
    void createPopupMenu (iplug::igraphics::IControl* control);

    /** Triggers the action, which opens the menu. */
    void OnMouseDown (float x, float y, const iplug::igraphics::IMouseMod& mod) override;
    /** Places label and value field. */
    void OnInit() override;
    /** A choice of an item that can be chosen shows its text and calls onSelect; a dismissal,
     *  or an item that cannot be chosen, changes nothing. The hover highlight goes. */
    void OnPopupMenuSelection (iplug::igraphics::IPopupMenu* menu, int valIdx) override;
    void Draw (iplug::igraphics::IGraphics& g) override;
    /** Rebuilds the hover gradient and the arrow's text style. */
    void setupGraphics() override;

    /** Shows item index as the current choice without calling onSelect (a stored choice being
     *  shown); an index that names no item that can be chosen changes nothing. */
    void showItem (int index);

    iplug::igraphics::IPopupMenu& getMenu() { return *menu; }
    float getCornerRadius() const { return cornerRadius; }

private:
    std::unique_ptr<iplug::igraphics::IPopupMenu> menu;
    std::function<void (int)> onSelect;
    float cornerRadius;
    iplug::igraphics::IPattern hoverGradient{iplug::igraphics::EPatternType::Radial};
    iplug::igraphics::IText iconText;
    /** The item shown before the menu opened, restored when a choice cannot stand. */
    int shownIndex = -1;
};

} // namespace qm::control
