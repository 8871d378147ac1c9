#include "shell_support.h"

#include <commctrl.h>

#include <cstdio>

#include "handlers/wide_text.h"

ITEMIDLIST* FolderIdList(const char* path) {
    ITEMIDLIST* list = nullptr;
    SHParseDisplayName(Wide(path).c_str(), nullptr, &list, 0, nullptr);
    return list;
}

IDataObject* ShellSelection(const std::vector<const char*>& paths) {
    std::vector<ITEMIDLIST*> lists;
    std::vector<LPCITEMIDLIST> children;
    IShellFolder* parent = nullptr;
    IDataObject* data = nullptr;
    bool found = true;
    for (const char* path : paths) {
        ITEMIDLIST* list = FolderIdList(path);
        LPCITEMIDLIST child = nullptr;
        if (parent != nullptr) {
            parent->Release();
            parent = nullptr;
        }
        if (list == nullptr ||
            FAILED(SHBindToParent(list, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) {
            std::fprintf(stderr, "wyx_host: cannot find %s\n", path);
            CoTaskMemFree(list);
            found = false;
            break;
        }
        lists.push_back(list);
        children.push_back(child);
    }
    if (found && parent != nullptr) {
        parent->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(),
                              IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
    }
    if (parent != nullptr) {
        parent->Release();
    }
    for (ITEMIDLIST* list : lists) {
        CoTaskMemFree(list);
    }
    return data;
}

HRESULT Invoke(IContextMenu* menu, UINT offset) {
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = SW_SHOWNORMAL;
    return menu->InvokeCommand(&info);
}

ConfirmationAnswerer::ConfirmationAnswerer(const char* typed) : typed_(typed), stop_(0) {
    thread_ = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
}

ConfirmationAnswerer::~ConfirmationAnswerer() {
    InterlockedExchange(&stop_, 1);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
}

DWORD WINAPI ConfirmationAnswerer::Run(void* self) {
    auto* me = static_cast<ConfirmationAnswerer*>(self);
    while (me->stop_ == 0) {
        EnumWindows(&Visit, reinterpret_cast<LPARAM>(me));
        Sleep(20);
    }
    return 0;
}

BOOL CALLBACK ConfirmationAnswerer::Visit(HWND window, LPARAM self) {
    auto* me = reinterpret_cast<ConfirmationAnswerer*>(self);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (process != GetCurrentProcessId() || lstrcmpA(className, "#32770") != 0 || !IsWindowVisible(window)) {
        return TRUE;
    }
    int answer = GetDlgItem(window, IDYES) != nullptr ? IDYES : IDOK;
    HWND button = GetDlgItem(window, answer);
    if (button == nullptr) {
        return TRUE;
    }
    for (HWND done : me->answered_) {
        if (done == window) {
            return TRUE;
        }
    }
    me->answered_.push_back(window);
    WCHAR caption[128] = {};
    GetWindowTextW(window, caption, ARRAYSIZE(caption));
    std::string shown;
    if (auto* text = static_cast<const WCHAR*>(GetPropW(window, L"WINE_CONFIRM"))) {
        shown = Utf8(text);
    }
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char childClass[32] = {};
        WCHAR text[512] = {};
        GetClassNameA(child, childClass, sizeof childClass);
        GetWindowTextW(child, text, ARRAYSIZE(text));
        if (lstrcmpiA(childClass, "Static") == 0 && text[0] != L'\0') {
            shown += (shown.empty() ? "" : " ") + Utf8(text);
        }
    }
    HWND name = GetDlgItem(window, 202);
    if (name != nullptr && me->typed_ != nullptr) {
        SetWindowTextW(name, Wide(me->typed_).c_str());
        shown += "\n      typed \"" + std::string(me->typed_) + "\"";
    }
    HWND list = FindWindowExA(window, nullptr, "SysListView32", nullptr);
    int rows = list != nullptr ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
    for (int row = 0; row < rows; ++row) {
        WCHAR text[MAX_PATH * 2] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = ARRAYSIZE(text);
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        shown += "\n      " + Utf8(text);
    }
    std::printf("    the dialog \"%s\" shows: %s\n      -> %s\n", Utf8(caption).c_str(), shown.c_str(),
                answer == IDYES ? "Yes" : "OK");
    std::fflush(stdout);
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    return TRUE;
}
