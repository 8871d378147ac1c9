// A long life in the shell: a hundred thousand shortcut menus per handler
// class leave the lock count at 0, no bitmap behind, and the process's
// private memory where it was.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/handler_classes.h"
#include "support/menus.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

// Private bytes as Wine reports them (its PrivateUsage stays 0).
SIZE_T PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}

class Churn : public testing::TestWithParam<HandlerClass> {};

TEST_P(Churn, HundredThousandMenusLeaveNothingBehind) {
    ComApartment apartment;
    TempFolder library;
    const std::string song = library.File("Everything\\song.mp3");
    library.Folder("Rock");
    DropDataObject data({song});
    const int cycles = 100000;
    SIZE_T atStart = 0;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (cycle == 1000) {
            atStart = PrivateBytes();  // after the first menus have warmed every cache
        }
        std::vector<HBITMAP> bitmaps;
        {
            ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(*GetParam().clsid);
            ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
            ASSERT_TRUE(menu) << "cycle " << cycle;
            init->Initialize(nullptr, &data, nullptr);
            Menu popup = PopupWith({});
            HRESULT hr = menu->QueryContextMenu(popup.get(), 0, 1, 100, CMF_NORMAL);
            ASSERT_TRUE(SUCCEEDED(hr)) << "cycle " << cycle;
            char help[64];
            menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, help, sizeof help);
            for (const MenuItem& item : ReadMenu(popup.get())) {
                if (item.unchecked != nullptr) {
                    bitmaps.push_back(item.unchecked);
                }
            }
        }
        for (HBITMAP bitmap : bitmaps) {
            ASSERT_EQ(0u, GetObjectType(bitmap)) << "cycle " << cycle;
        }
    }
    const SIZE_T atEnd = PrivateBytes();
    std::printf("%s: private bytes %lu KiB after 1,000 menus, %lu KiB after %d\n", GetParam().name,
                static_cast<unsigned long>(atStart / 1024), static_cast<unsigned long>(atEnd / 1024), cycles);
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
    EXPECT_EQ(data.GetDataCalls(), data.MediaReleased());
    // A leak of even 16 bytes a menu would show as well over a megabyte.
    EXPECT_LT(atEnd, atStart + 512 * 1024);
}

INSTANTIATE_TEST_SUITE_P(Handlers, Churn, testing::ValuesIn(kHandlerClasses),
                         HandlerClassName);

}  // namespace
