#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace iplug::igraphics
{

/** A popup menu: a title and a list of items (text, enabled, checked, separator, optional
 *  submenu), plus the index of the chosen item that the graphics context sets before it calls
 *  the menu's function and the control's OnPopupMenuSelection. Main thread only. */
class IPopupMenu
{
public:
    /** One entry of the menu. */
    struct Item
    {
        enum Flags
        {
            kNoFlags = 0,
            kDisabled = 1 << 0,
            kTitle = 1 << 1,
            kChecked = 1 << 2,
            kSeparator = 1 << 3
        };

        std::string text;
        int flags = kNoFlags;
        int tag = -1;
        std::unique_ptr<IPopupMenu> submenu;

        /** True unless the item is disabled, a title or a separator. */
        bool GetEnabled() const { return (flags & (kDisabled | kTitle | kSeparator)) == 0; }
        bool GetChecked() const { return (flags & kChecked) != 0; }
        bool GetIsSeparator() const { return (flags & kSeparator) != 0; }
        const char* GetText() const { return text.c_str(); }
    };

    using MenuFunction = std::function<void (IPopupMenu*)>;

    /** A menu with a title (null for none), items in the given order and a function called
     *  with the menu after a choice. */
    explicit IPopupMenu (const char* rootTitle = "", std::initializer_list<const char*> items = {},
                         MenuFunction func = nullptr);
    IPopupMenu (const IPopupMenu&) = delete;
    IPopupMenu& operator= (const IPopupMenu&) = delete;

    /** Appends (index < 0 or past the end) or inserts an item; returns it. */
    Item* AddItem (const char* text, int index = -1, int itemFlags = Item::kNoFlags);
    /** Appends an item that opens a submenu (taken over). */
    Item* AddItem (const char* text, std::unique_ptr<IPopupMenu> submenu);
    /** Appends a separator. */
    Item* AddSeparator (int index = -1);
    /** Removes every item. */
    void Clear();

    /** Number of items. */
    int NItems() const { return static_cast<int> (items.size()); }
    /** Item index, or null when out of range. */
    Item* GetItem (int index);
    const Item* GetItem (int index) const;
    /** Text of item index, or empty when out of range. */
    std::string GetItemText (int index) const;
    /** Enables or disables item index (no effect out of range). */
    void SetItemEnabled (int index, bool enabled);
    /** Checks item index and unchecks all others (index out of range unchecks all). */
    void CheckItemAlone (int index);

    /** Index of the chosen (or current) item, -1 for none. */
    int GetChosenItemIdx() const { return chosenItemIdx; }
    /** Sets the chosen item index; -1 for none, other out-of-range values are stored as -1. */
    void SetChosenItemIdx (int index);
    /** The chosen item, or null. */
    const Item* GetChosenItem() const { return GetItem (chosenItemIdx); }

    const std::string& GetRootTitle() const { return rootTitle; }
    void SetRootTitle (const char* title) { rootTitle = title ? title : ""; }
    void SetFunction (MenuFunction func) { function = std::move (func); }
    /** Calls the menu function, if any, with this menu. */
    void ExecFunction();

private:
    std::string rootTitle;
    std::vector<Item> items;
    int chosenItemIdx = -1;
    MenuFunction function;
};

} // namespace iplug::igraphics
