// Drives the handlers of wyxExtensions.DLL the way the shell does: through
// DllGetClassObject, with the shell's own item identifier lists and data
// objects, a real popup menu and InvokeCommand.
//
//     wyx_demo.exe DLL readonly FILE [FILE ...]   "RO!" then "RW!" on the files
//     wyx_demo.exe DLL junk FOLDER                 "Remove Junk!" on the folder's background,
//                                                  answering the shell's confirmations with Yes
//     wyx_demo.exe DLL makedir FOLDER NAME       "Make Directory!" on the folder's background,
//                                                  typing NAME into the dialog
//     wyx_demo.exe DLL category NAME SONG [SONG ...]
//                                                  the "De3Dodazi" submenu on the songs, and the
//                                                  category NAME chosen from it
#include <windows.h>
#include <shlobj.h>
#include <commctrl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "demo_host.h"
#include "wyxExtensions.h"

namespace {

void ShowAttributes(const std::vector<const char*>& paths) {
    for (const char* path : paths) {
        DWORD attributes = GetFileAttributesA(path);
        std::printf("    %-40s %s\n", path,
                    attributes == INVALID_FILE_ATTRIBUTES ? "(missing)"
                    : (attributes & FILE_ATTRIBUTE_READONLY) ? "read-only"
                                                             : "read/write");
    }
}

void ShowTree(const std::string& folder, int depth) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0) {
            continue;
        }
        bool directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        std::printf("    %*s%s%s\n", depth * 2, "", entry.cFileName, directory ? "\\" : "");
        if (directory) {
            ShowTree(folder + "\\" + entry.cFileName, depth + 1);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

int ReadOnly(DemoHost& host, const std::vector<const char*>& paths) {
    IShellExtInit* init = host.CreateHandler(CLSID_ToggleReadonly);
    IDataObject* selection = ShellSelection(paths);
    if (init == nullptr || selection == nullptr) {
        std::fprintf(stderr, "wyx_demo: no handler or no selection\n");
        return 1;
    }
    IContextMenu* menu = nullptr;
    init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
    HRESULT hr = init->Initialize(nullptr, selection, nullptr);
    selection->Release();
    std::printf("  Initialize with %u selected file(s) = 0x%08lX\n", static_cast<unsigned>(paths.size()),
                static_cast<unsigned long>(hr));
    HMENU popup = ShowMenu(menu, 100);
    std::printf("  before:\n");
    ShowAttributes(paths);
    const char* names[] = {"RO!", "RW!"};
    for (UINT offset = 0; offset < 2; ++offset) {
        hr = Invoke(menu, offset);
        std::printf("  after \"%s\" (InvokeCommand = 0x%08lX):\n", names[offset], static_cast<unsigned long>(hr));
        ShowAttributes(paths);
    }
    DestroyMenu(popup);
    menu->Release();
    init->Release();
    return 0;
}

int Junk(DemoHost& host, const char* folder) {
    IShellExtInit* init = host.CreateHandler(CLSID_RemoveJunk);
    ITEMIDLIST* background = FolderIdList(folder);
    if (init == nullptr || background == nullptr) {
        std::fprintf(stderr, "wyx_demo: no handler or no folder %s\n", folder);
        return 1;
    }
    IContextMenu* menu = nullptr;
    init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
    HRESULT hr = init->Initialize(background, nullptr, nullptr);
    CoTaskMemFree(background);
    std::printf("  Initialize on the background of %s = 0x%08lX\n", folder, static_cast<unsigned long>(hr));
    HMENU popup = ShowMenu(menu, 100);
    std::printf("  before:\n");
    ShowTree(folder, 0);
    {
        ConfirmationAnswerer user;
        hr = Invoke(menu, 0);
    }
    std::printf("  after \"Remove Junk!\" (InvokeCommand = 0x%08lX):\n", static_cast<unsigned long>(hr));
    ShowTree(folder, 0);
    DestroyMenu(popup);
    menu->Release();
    init->Release();
    return 0;
}

int MakeDirectory(DemoHost& host, const char* folder, const char* name) {
    IShellExtInit* init = host.CreateHandler(CLSID_MakeDir);
    ITEMIDLIST* background = FolderIdList(folder);
    if (init == nullptr || background == nullptr) {
        std::fprintf(stderr, "wyx_demo: no handler or no folder %s\n", folder);
        return 1;
    }
    IContextMenu* menu = nullptr;
    init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
    HRESULT hr = init->Initialize(background, nullptr, nullptr);
    CoTaskMemFree(background);
    std::printf("  Initialize on the background of %s = 0x%08lX\n", folder, static_cast<unsigned long>(hr));
    HMENU popup = ShowMenu(menu, 100);
    {
        ConfirmationAnswerer user(name);
        hr = Invoke(menu, 0);
    }
    std::printf("  after \"Make Directory!\" (InvokeCommand = 0x%08lX):\n", static_cast<unsigned long>(hr));
    ShowTree(folder, 0);
    DestroyMenu(popup);
    menu->Release();
    init->Release();
    return 0;
}

// The number of names a file has (1 for a file without hard links).
DWORD LinkCount(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information = {};
    DWORD links = 0;
    if (file != INVALID_HANDLE_VALUE) {
        if (GetFileInformationByHandle(file, &information)) {
            links = information.nNumberOfLinks;
        }
        CloseHandle(file);
    }
    return links;
}

int Category(DemoHost& host, const char* choice, const std::vector<const char*>& songs) {
    IShellExtInit* init = host.CreateHandler(CLSID_DE3Dodazi);
    IDataObject* selection = ShellSelection(songs);
    if (init == nullptr || selection == nullptr) {
        std::fprintf(stderr, "wyx_demo: no handler or no selection\n");
        return 1;
    }
    IContextMenu* menu = nullptr;
    init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&menu));
    HRESULT hr = init->Initialize(nullptr, selection, nullptr);
    selection->Release();
    std::printf("  Initialize with %u selected song(s) = 0x%08lX\n", static_cast<unsigned>(songs.size()),
                static_cast<unsigned long>(hr));
    const UINT first = 100;
    HMENU popup = ShowMenu(menu, first);
    HMENU submenu = GetSubMenu(popup, 0);
    int chosen = -1;
    for (int position = 0; submenu != nullptr && position < GetMenuItemCount(submenu); ++position) {
        char text[MAX_PATH] = {};
        GetMenuStringA(submenu, position, text, sizeof text, MF_BYPOSITION);
        UINT id = GetMenuItemID(submenu, position);
        std::printf("    submenu item \"%s\" id %u\n", text, id);
        if (std::strcmp(text, choice) == 0) {
            chosen = static_cast<int>(id - first);
        }
    }
    if (chosen < 0) {
        std::fprintf(stderr, "wyx_demo: no category %s in the submenu\n", choice);
        return 1;
    }
    {
        ConfirmationAnswerer user;
        hr = Invoke(menu, static_cast<UINT>(chosen));
    }
    std::printf("  after choosing \"%s\" (InvokeCommand = 0x%08lX):\n", choice, static_cast<unsigned long>(hr));
    for (const char* song : songs) {
        std::printf("    %-44s %lu name(s)\n", song, static_cast<unsigned long>(LinkCount(song)));
    }
    DestroyMenu(popup);
    menu->Release();
    init->Release();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool known = argc >= 4 && (std::strcmp(argv[2], "readonly") == 0 || std::strcmp(argv[2], "junk") == 0 ||
                                     (std::strcmp(argv[2], "makedir") == 0 && argc == 5) ||
                                     (std::strcmp(argv[2], "category") == 0 && argc >= 5));
    if (!known) {
        std::fprintf(stderr, "usage: wyx_demo DLL readonly FILE [FILE ...]\n"
                             "       wyx_demo DLL junk FOLDER\n"
                             "       wyx_demo DLL makedir FOLDER NAME\n"
                             "       wyx_demo DLL category NAME SONG [SONG ...]\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The shell registers the common controls' window classes in its process.
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    int result;
    {
        DemoHost host(argv[1]);
        if (!host.Loaded()) {
            std::fprintf(stderr, "wyx_demo: cannot load %s\n", argv[1]);
            return 1;
        }
        if (std::strcmp(argv[2], "readonly") == 0) {
            result = ReadOnly(host, std::vector<const char*>(argv + 3, argv + argc));
        } else if (std::strcmp(argv[2], "makedir") == 0) {
            result = MakeDirectory(host, argv[3], argv[4]);
        } else if (std::strcmp(argv[2], "junk") == 0) {
            result = Junk(host, argv[3]);
        } else {
            result = Category(host, argv[3], std::vector<const char*>(argv + 4, argv + argc));
        }
        std::printf("  DllCanUnloadNow = %s\n", host.CanUnloadNow() ? "S_OK" : "S_FALSE");
    }
    CoUninitialize();
    return result;
}
