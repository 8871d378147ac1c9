#include "support/menus.h"

#include "platform/wide_text.h"

std::vector<MenuItem> ReadMenu(HMENU menu) {
    std::vector<MenuItem> items;
    int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        WCHAR text[256] = {};
        GetMenuStringW(menu, position, text, ARRAYSIZE(text), MF_BYPOSITION);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_CHECKMARKS | MIIM_SUBMENU;
        GetMenuItemInfoA(menu, position, TRUE, &info);
        items.push_back({Utf8(text), info.wID, info.fType, info.fState, info.hbmpUnchecked,
                         info.hbmpChecked, info.hSubMenu});
    }
    return items;
}

Menu PopupWith(const std::vector<std::string>& texts) {
    Menu menu(CreatePopupMenu());
    UINT id = 1;
    for (const std::string& text : texts) {
        AppendMenuW(menu.get(), MF_STRING, id++, Wide(text).c_str());
    }
    return menu;
}
