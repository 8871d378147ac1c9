// Drives the ToggleReadonly handler of wyxExtensions.DLL the way the shell
// does: through DllGetClassObject, with the shell's own data object for the
// selected files, a real popup menu and InvokeCommand.
//
//     readonly_demo.exe DLL FILE [FILE ...]
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "wyxExtensions.h"

namespace {

template <class T>
void Release(T*& object) {
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

std::wstring Wide(const char* text) {
    WCHAR wide[MAX_PATH * 2];
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MAX_PATH * 2);
    return wide;
}

// The shell's data object for files that share one folder.
IDataObject* ShellSelection(const std::vector<const char*>& paths) {
    std::vector<ITEMIDLIST*> lists;
    std::vector<LPCITEMIDLIST> children;
    IShellFolder* parent = nullptr;
    IDataObject* data = nullptr;
    for (const char* path : paths) {
        ITEMIDLIST* list = nullptr;
        LPCITEMIDLIST child = nullptr;
        Release(parent);
        if (FAILED(SHParseDisplayName(Wide(path).c_str(), nullptr, &list, 0, nullptr)) ||
            FAILED(SHBindToParent(list, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) {
            std::fprintf(stderr, "readonly_demo: cannot find %s\n", path);
            CoTaskMemFree(list);
            Release(parent);
            break;
        }
        lists.push_back(list);
        children.push_back(child);
    }
    if (parent != nullptr) {
        parent->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(),
                              IID_IDataObject, nullptr, reinterpret_cast<void**>(&data));
        parent->Release();
    }
    for (ITEMIDLIST* list : lists) {
        CoTaskMemFree(list);
    }
    return data;
}

void ShowAttributes(const std::vector<const char*>& paths) {
    for (const char* path : paths) {
        DWORD attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            std::printf("    %-40s (missing)\n", path);
        } else {
            std::printf("    %-40s %s\n", path,
                        (attributes & FILE_ATTRIBUTE_READONLY) ? "read-only" : "read/write");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: readonly_demo DLL FILE [FILE ...]\n");
        return 2;
    }
    std::vector<const char*> paths(argv + 2, argv + argc);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    HMODULE dll = LoadLibraryA(argv[1]);
    if (dll == nullptr) {
        std::fprintf(stderr, "readonly_demo: cannot load %s\n", argv[1]);
        return 1;
    }
    auto getClassObject = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllGetClassObject")));
    auto canUnloadNow = reinterpret_cast<HRESULT(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "DllCanUnloadNow")));

    IClassFactory* factory = nullptr;
    IShellExtInit* init = nullptr;
    IContextMenu* menu = nullptr;
    HRESULT hr = getClassObject(CLSID_ToggleReadonly, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    std::printf("DllGetClassObject(ToggleReadonly) = 0x%08lX\n", static_cast<unsigned long>(hr));
    if (SUCCEEDED(hr)) {
        hr = factory->CreateInstance(nullptr, IID_IShellExtInit, reinterpret_cast<void**>(&init));
        Release(factory);
    }
    if (SUCCEEDED(hr)) {
        hr = init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
    }
    IDataObject* selection = SUCCEEDED(hr) ? ShellSelection(paths) : nullptr;
    if (selection == nullptr) {
        std::fprintf(stderr, "readonly_demo: no handler or no selection (0x%08lX)\n",
                     static_cast<unsigned long>(hr));
        return 1;
    }
    hr = init->Initialize(nullptr, selection, nullptr);
    Release(selection);
    std::printf("Initialize with %u selected item(s) = 0x%08lX\n", static_cast<unsigned>(paths.size()),
                static_cast<unsigned long>(hr));

    const UINT first = 100;
    HMENU popup = CreatePopupMenu();
    hr = menu->QueryContextMenu(popup, 0, first, first + 99, CMF_NORMAL);
    std::printf("QueryContextMenu = 0x%08lX\n", static_cast<unsigned long>(hr));
    for (int position = 0; position < GetMenuItemCount(popup); ++position) {
        char text[64] = {}, help[64] = {};
        GetMenuStringA(popup, position, text, sizeof text, MF_BYPOSITION);
        UINT id = GetMenuItemID(popup, position);
        menu->GetCommandString(id - first, GCS_HELPTEXTA, nullptr, help, sizeof help);
        std::printf("  menu item %-4s id %u  help \"%s\"\n", text, id, help);
    }
    std::printf("before:\n");
    ShowAttributes(paths);

    const char* names[] = {"RO!", "RW!"};
    for (UINT offset = 0; offset < 2; ++offset) {
        CMINVOKECOMMANDINFO info = {};
        info.cbSize = sizeof info;
        info.lpVerb = MAKEINTRESOURCEA(offset);
        info.nShow = SW_SHOWNORMAL;
        hr = menu->InvokeCommand(&info);
        std::printf("after \"%s\" (InvokeCommand = 0x%08lX):\n", names[offset], static_cast<unsigned long>(hr));
        ShowAttributes(paths);
    }

    DestroyMenu(popup);
    Release(menu);
    Release(init);
    std::printf("DllCanUnloadNow = %s\n", canUnloadNow() == S_OK ? "S_OK" : "S_FALSE");
    FreeLibrary(dll);
    CoUninitialize();
    return 0;
}
