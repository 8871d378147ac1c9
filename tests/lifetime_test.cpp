// What a handler leaves behind: the shell makes one for every right-click and
// runs for days, so nothing may outlive it.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/menus.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

// One shortcut menu: create, Initialize, QueryContextMenu, help texts,
// release.  Returns the bitmaps the handler put into the menu.
std::vector<HBITMAP> OneMenu(REFCLSID clsid) {
    std::vector<HBITMAP> bitmaps;
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(clsid);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
    if (!menu) {
        ADD_FAILURE() << "no handler";
        return bitmaps;
    }
    DropDataObject data({"C:\\windows\\win.ini"});
    init->Initialize(nullptr, &data, nullptr);
    Menu popup = PopupWith({});
    HRESULT hr = menu->QueryContextMenu(popup.get(), 0, 1, 0x7FFF, CMF_NORMAL);
    for (UINT offset = 0; offset < HRESULT_CODE(hr); ++offset) {
        char help[64];
        menu->GetCommandString(offset, GCS_HELPTEXTA, nullptr, help, sizeof help);
    }
    for (const MenuItem& item : ReadMenu(popup.get())) {
        if (item.unchecked != nullptr) {
            bitmaps.push_back(item.unchecked);
        }
    }
    return bitmaps;  // the menu goes first, then the handler, as in the shell
}

TEST(HandlerLifetime, MenuBitmapsAreFreedWithTheHandler) {
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_ToggleReadonly);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
    ASSERT_TRUE(menu);
    std::vector<HBITMAP> bitmaps;
    {
        Menu popup = PopupWith({});
        menu->QueryContextMenu(popup.get(), 0, 1, 100, CMF_NORMAL);
        for (const MenuItem& item : ReadMenu(popup.get())) {
            bitmaps.push_back(item.unchecked);
        }
    }
    ASSERT_EQ(2u, bitmaps.size());
    for (HBITMAP bitmap : bitmaps) {
        EXPECT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(bitmap))) << "alive while the handler is";
    }
    menu.Reset();
    init.Reset();
    for (HBITMAP bitmap : bitmaps) {
        EXPECT_EQ(0u, GetObjectType(bitmap)) << "freed with the handler";
    }
}

TEST(HandlerLifetime, ThousandsOfMenusLeaveNothingBehind) {
    ASSERT_EQ(S_OK, wyx::CanUnloadNow());
    for (int cycle = 0; cycle < 3000; ++cycle) {
        std::vector<HBITMAP> bitmaps = OneMenu(CLSID_ToggleReadonly);
        ASSERT_EQ(2u, bitmaps.size()) << "cycle " << cycle;
        for (HBITMAP bitmap : bitmaps) {
            ASSERT_EQ(0u, GetObjectType(bitmap)) << "cycle " << cycle;
        }
    }
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

}  // namespace
