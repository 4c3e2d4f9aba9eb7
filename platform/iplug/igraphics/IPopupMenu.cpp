/*
 * Keeps a menu's items in a vector and reaches them by index, with range checks that give null,
 * empty text or -1 instead of failing. Returned item pointers point into that vector, so a later
 * AddItem or Clear can invalidate them. A choice is recorded with SetChosenItemIdx before
 * ExecFunction, whose callback receives the menu and can read it there.
 */
#include "platform/iplug/igraphics/IPopupMenu.h"

namespace iplug::igraphics
{

IPopupMenu::IPopupMenu (const char* title, std::initializer_list<const char*> itemTexts,
                        MenuFunction func)
    : rootTitle (title ? title : "")
    , function (std::move (func))
{
    for (const char* text : itemTexts)
        AddItem (text);
}

IPopupMenu::Item* IPopupMenu::AddItem (const char* text, int index, int itemFlags)
{
    Item item;
    item.text = text ? text : "";
    item.flags = itemFlags;
    // With three items, index 1 inserts before the second, while -1 and 3 both append.
    if (index < 0 || index >= NItems())
    {
        items.push_back (std::move (item));
        return &items.back();
    }
    auto it = items.insert (items.begin() + index, std::move (item));
    return &*it;
}

IPopupMenu::Item* IPopupMenu::AddItem (const char* text, std::unique_ptr<IPopupMenu> submenu)
{
    Item* item = AddItem (text);
    item->submenu = std::move (submenu);
    return item;
}

IPopupMenu::Item* IPopupMenu::AddSeparator (int index)
{
    return AddItem ("", index, Item::kSeparator);
}

void IPopupMenu::Clear()
{
    items.clear();
    // The old index would otherwise refer to an item that is gone.
    chosenItemIdx = -1;
}

IPopupMenu::Item* IPopupMenu::GetItem (int index)
{
    if (index < 0 || index >= NItems())
        return nullptr;
    return &items[static_cast<std::size_t> (index)];
}

const IPopupMenu::Item* IPopupMenu::GetItem (int index) const
{
    if (index < 0 || index >= NItems())
        return nullptr;
    return &items[static_cast<std::size_t> (index)];
}

std::string IPopupMenu::GetItemText (int index) const
{
    const Item* item = GetItem (index);
    return item ? item->text : std::string{};
}

void IPopupMenu::SetItemEnabled (int index, bool enabled)
{
    // Changes one bit only, so a check mark survives, and a title or separator still reports
    // itself as not enabled.
    if (Item* item = GetItem (index))
        item->flags = enabled ? (item->flags & ~Item::kDisabled) : (item->flags | Item::kDisabled);
}

void IPopupMenu::CheckItemAlone (int index)
{
    for (int i = 0; i < NItems(); ++i)
    {
        Item& item = items[static_cast<std::size_t> (i)];
        item.flags = (i == index) ? (item.flags | Item::kChecked) : (item.flags & ~Item::kChecked);
    }
}

void IPopupMenu::SetChosenItemIdx (int index)
{
    chosenItemIdx = (index >= 0 && index < NItems()) ? index : -1;
}

void IPopupMenu::ExecFunction()
{
    // Calling an empty std::function would throw, hence the test.
    if (function)
        function (this);
}

} // namespace iplug::igraphics
