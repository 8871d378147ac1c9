// Reads a real menu back, item by item.
#ifndef WYX_TESTS_MENUS_H
#define WYX_TESTS_MENUS_H

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

struct MenuItem {
    std::string text;  // UTF-8, read wide
    UINT id;
    UINT type;
    UINT state;
    HBITMAP unchecked;
    HBITMAP checked;
    HMENU submenu;
};

std::vector<MenuItem> ReadMenu(HMENU menu);

struct MenuDestroy {
    void operator()(HMENU__* menu) const { DestroyMenu(menu); }
};
using Menu = std::unique_ptr<HMENU__, MenuDestroy>;

// A popup menu holding the given items (identifiers 1, 2, ...), as the shell
// has one before it asks the handlers for theirs.
Menu PopupWith(const std::vector<std::string>& texts);

#endif
