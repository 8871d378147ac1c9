// Every handler under careless callers: null pointers where the contract can
// check them, buffers of no room, and calls out of the shell's order.  Nothing
// crashes, nothing is written past a buffer.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>

#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/handler_classes.h"
#include "support/menus.h"
#include "support/shell_confirmations.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

class BadInput : public testing::TestWithParam<HandlerClass> {
protected:
    ComApartment apartment;
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(*GetParam().clsid);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
    ComPtr<IDispatch> dispatch = Query<IDispatch>(init);

    void SetUp() override {
        ASSERT_TRUE(menu);
        ASSERT_TRUE(dispatch);
    }
};

TEST_P(BadInput, NullPointersAreRefused) {
    EXPECT_EQ(E_POINTER, init->QueryInterface(IID_IContextMenu, nullptr));
    EXPECT_EQ(E_POINTER, dispatch->GetTypeInfoCount(nullptr));
    EXPECT_EQ(E_POINTER, dispatch->GetTypeInfo(0, 0, nullptr));
    EXPECT_EQ(E_POINTER, menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, nullptr, 64));
    EXPECT_EQ(E_POINTER, menu->GetCommandString(0, GCS_HELPTEXTW, nullptr, nullptr, 64));
    EXPECT_EQ(E_INVALIDARG, menu->InvokeCommand(nullptr));
    EXPECT_EQ(E_INVALIDARG, init->Initialize(nullptr, nullptr, nullptr));
}

TEST_P(BadInput, BuffersOfNoRoomAreLeftAlone) {
    for (UINT flags : {UINT(GCS_HELPTEXTA), UINT(GCS_HELPTEXTW)}) {
        char buffer[16];
        std::memset(buffer, 0x5A, sizeof buffer);
        ASSERT_EQ(S_OK, menu->GetCommandString(0, flags, nullptr, buffer, 0));
        for (char c : buffer) {
            ASSERT_EQ(0x5A, static_cast<unsigned char>(c)) << "cchMax 0 wrote into the buffer";
        }
        ASSERT_EQ(S_OK, menu->GetCommandString(0, flags, nullptr, buffer, 1));
        const size_t unit = flags == GCS_HELPTEXTW ? 2 : 1;
        for (size_t i = 0; i < sizeof buffer; ++i) {
            ASSERT_EQ(i < unit ? 0 : 0x5A, static_cast<unsigned char>(buffer[i])) << "byte " << i;
        }
    }
}

TEST_P(BadInput, CallsOutOfOrderCrashNothing) {
    // QueryContextMenu before Initialize offers what the handler always offers.
    Menu popup = PopupWith({});
    HRESULT hr = menu->QueryContextMenu(popup.get(), 0, 1, 100, CMF_NORMAL);
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, GetParam().items), hr);
    // An invalid menu handle: the insertions fail, nothing else happens.
    EXPECT_TRUE(SUCCEEDED(menu->QueryContextMenu(reinterpret_cast<HMENU>(0x1234), 0, 1, 100, 0)));

    // InvokeCommand before Initialize, and twice: no folder or selection to
    // act on, so nothing to ask about (no dialog of MakeDir either).
    {
        ShellConfirmations user(IDNO);
        HRESULT first = InvokeOffset(menu.Get(), 0);
        HRESULT second = InvokeOffset(menu.Get(), 0);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(first == S_OK || first == E_INVALIDARG);
        EXPECT_EQ(0u, user.Texts().size()) << "nothing to ask about";
    }

    // A second Initialize after a refused one works as the first would.
    TempFolder folder;
    IdList background = FolderIdList(folder.Path());
    DropDataObject empty({});
    EXPECT_EQ(E_INVALIDARG, init->Initialize(nullptr, &empty, nullptr));
    HRESULT again = init->Initialize(background.get(), nullptr, nullptr);
    EXPECT_EQ(*GetParam().clsid == CLSID_DE3Dodazi ? E_INVALIDARG : S_OK, again);
}

INSTANTIATE_TEST_SUITE_P(Handlers, BadInput, testing::ValuesIn(kHandlerClasses),
                         HandlerClassName);

}  // namespace
