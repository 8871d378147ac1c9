// Benchmark of what a right-click costs: for each handler, the time from
// CoCreateInstance to QueryContextMenu returned (Initialize in between, with
// what the shell would pass), against two handlers of the same shape in a
// DLL of their own built and registered the same way: one that makes exactly
// the platform calls that the handler has to make (its bitmaps, its folder or
// selection, RemoveJunk's settings, De3Dodazi's directory search, the menu
// calls), so that the ratio to it is the handler's own cost, and one that
// does nothing, for reference.  Then the DLL's load: LoadLibrary and its
// first DllGetClassObject, against an empty DLL built the same way that
// imports the same system DLLs.  Prints p50, p99 and ratios.
//
//     menu_latency_bench.exe [--menus N]
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/baseline/baseline_classes.h"
#include "benchmarks/bench_timing.h"
#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/handler_classes.h"
#include "support/menus.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {


template <class Function>
Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// LoadLibrary, the first class object, FreeLibrary: seconds per round.
std::vector<double> LoadRounds(const std::string& path, REFCLSID clsid, int rounds) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        double start = Seconds();
        HMODULE module = LoadLibraryA(path.c_str());
        auto getClassObject = Export<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(module, "DllGetClassObject");
        IUnknown* factory = nullptr;
        if (SUCCEEDED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
            factory->Release();
        }
        times.push_back(Seconds() - start);
        FreeLibrary(module);
    }
    return times;
}

std::string ClassKey(REFCLSID clsid) {
    WCHAR text[64] = {};
    StringFromGUID2(clsid, text, 64);
    char narrow[64] = {};
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    return std::string("CLSID\\") + narrow;
}

// Registered as the DLL's own scripts register it: by the short form of its path.
bool RegisterBaseline(REFCLSID clsid, const std::string& longPath) {
    char shortPath[MAX_PATH] = {};
    DWORD length = GetShortPathNameA(longPath.c_str(), shortPath, MAX_PATH);
    const std::string path = length > 0 && length < MAX_PATH ? std::string(shortPath) : longPath;
    HKEY key = nullptr;
    std::string server = ClassKey(clsid) + "\\InprocServer32";
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, server.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>(path.size() + 1));
    RegSetValueExA(key, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>("Apartment"), 10);
    RegCloseKey(key);
    return true;
}

struct RightClickCase {
    const char* name;
    const CLSID* clsid;
    bool background;                     // else a selection
    std::vector<std::string> selection;  // or the background folder
};

// The items of a menu and its submenus, with their bitmaps, as text.
std::string ItemsOf(HMENU popup) {
    std::string items;
    for (const MenuItem& item : ReadMenu(popup)) {
        items += std::to_string(item.id) + (item.unchecked ? "*" : "") + " " + item.text + "\n";
        if (item.submenu != nullptr) {
            items += "[\n" + ItemsOf(item.submenu) + "]\n";
        }
    }
    return items;
}

// One right-click: seconds from CoCreateInstance to QueryContextMenu
// returned; *items (if given) gets the menu it made.
double RightClick(const CLSID& clsid, const RightClickCase& menu, ITEMIDLIST* background, std::string* items = nullptr) {
    double start = Seconds();
    IShellExtInit* init = nullptr;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                                reinterpret_cast<void**>(&init)))) {
        std::fprintf(stderr, "CoCreateInstance failed for %s\n", menu.name);
        std::exit(1);
    }
    DropDataObject data(menu.selection);
    init->Initialize(menu.background ? background : nullptr, menu.background ? nullptr : &data, nullptr);
    IContextMenu* context = nullptr;
    init->QueryInterface(IID_IContextMenu, reinterpret_cast<void**>(&context));
    HMENU popup = CreatePopupMenu();
    context->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
    double elapsed = Seconds() - start;
    if (items != nullptr) {
        *items = ItemsOf(popup);
    }
    DestroyMenu(popup);
    context->Release();
    init->Release();
    return elapsed;
}

// The baseline of a handler class: the enumeration follows the class table.
PlatformCalls PlatformCallsFor(const HandlerClass& handler) {
    return static_cast<PlatformCalls>(&handler - kHandlerClasses);
}

double Ms(const std::vector<double>& times, double fraction) { return Percentile(times, fraction) * 1000; }

}  // namespace

int main(int argc, char** argv) {
    int menus = 2000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--menus") == 0 && i + 1 < argc) {
            menus = std::max(10, std::atoi(argv[++i]));
        }
    }
    const std::string dll = wyx::DllPath();
    const std::string baselines = wyx::WindowsPath(WYX_BASELINE_DIR);

    // The load first, while no COM call holds either DLL loaded.
    {
        const int rounds = 200;
        std::vector<double> wyxLoad = LoadRounds(dll, CLSID_ToggleReadonly, rounds);
        std::vector<double> emptyLoad = LoadRounds(baselines + "\\empty.DLL", CLSID_ToggleReadonly, rounds);
        WIN32_FILE_ATTRIBUTE_DATA file = {};
        GetFileAttributesExA(dll.c_str(), GetFileExInfoStandard, &file);
        std::printf("DLL load (LoadLibrary + first DllGetClassObject, %d rounds):\n", rounds);
        std::printf("  wyxExtensions.DLL p50 %.3f ms p99 %.3f ms; empty DLL p50 %.3f ms p99 %.3f ms; ratio %.2f\n",
                    Percentile(wyxLoad, 0.5) * 1000, Percentile(wyxLoad, 0.99) * 1000,
                    Percentile(emptyLoad, 0.5) * 1000, Percentile(emptyLoad, 0.99) * 1000,
                    Percentile(wyxLoad, 0.5) / Percentile(emptyLoad, 0.5));
        std::printf("  wyxExtensions.DLL is %lu bytes (goal: under 400 KB = 409600 bytes)\n",
                    static_cast<unsigned long>(file.nFileSizeLow));
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE module = wyx::Dll();
    const std::string baselineDll = baselines + "\\null_handler.DLL";
    std::vector<CLSID> registered = {kNullHandler};
    for (const HandlerClass& handler : kHandlerClasses) {
        registered.push_back(PlatformCallsHandler(PlatformCallsFor(handler)));
    }
    bool ok = SUCCEEDED(Export<HRESULT(WINAPI*)()>(module, "DllRegisterServer")());
    for (const CLSID& clsid : registered) {
        ok = ok && RegisterBaseline(clsid, baselineDll);
    }
    if (!ok) {
        std::fprintf(stderr, "cannot register the handlers\n");
        return 1;
    }
    {
        TempFolder folder;
        folder.File("Project\\a.cpp");
        const std::string song = folder.File("Music\\Everything\\Song.mp3");
        for (int i = 0; i < 20; ++i) {
            folder.Folder("Music\\Category" + std::to_string(i));
        }
        const std::string file = folder.File("notes.txt");
        std::printf("Menu latency, CoCreateInstance to QueryContextMenu returned (%d menus each, alternating "
                    "with the baselines):\n", menus);
        for (const HandlerClass& handler : kHandlerClasses) {
            // What the shell hands each: a folder's background, a file, a song.
            const PlatformCalls calls = PlatformCallsFor(handler);
            const bool background = calls == PlatformCalls::MakeDir || calls == PlatformCalls::RemoveJunk;
            const RightClickCase menu = {handler.name, handler.clsid, background,
                               {background ? folder / "Project" : calls == PlatformCalls::De3Dodazi ? song : file}};
            const CLSID platform = PlatformCallsHandler(calls);
            IdList list = menu.background ? FolderIdList(menu.selection[0]) : nullptr;
            // The baseline's calls make the very menu that the handler makes.
            std::string ownItems, platformItems;
            RightClick(*menu.clsid, menu, list.get(), &ownItems);
            RightClick(platform, menu, list.get(), &platformItems);
            if (ownItems != platformItems) {
                std::fprintf(stderr, "%s: the baseline's menu differs:\n%s---\n%s", menu.name, ownItems.c_str(),
                             platformItems.c_str());
                return 1;
            }
            std::vector<double> own, platformCalls, nothing;
            for (int i = 0; i < menus; ++i) {
                own.push_back(RightClick(*menu.clsid, menu, list.get()));
                platformCalls.push_back(RightClick(platform, menu, list.get()));
                nothing.push_back(RightClick(kNullHandler, menu, list.get()));
            }
            std::printf("  %-15s p50 %.3f ms p99 %.3f ms; its platform calls p50 %.3f ms p99 %.3f ms: ratio %.3f "
                        "(goal <= 1.10); doing nothing p50 %.3f ms: ratio %.2f\n",
                        menu.name, Ms(own, 0.5), Ms(own, 0.99), Ms(platformCalls, 0.5), Ms(platformCalls, 0.99),
                        Percentile(own, 0.5) / Percentile(platformCalls, 0.5), Ms(nothing, 0.5),
                        Percentile(own, 0.5) / Percentile(nothing, 0.5));
        }
    }
    Export<HRESULT(WINAPI*)()>(module, "DllUnregisterServer")();
    for (const CLSID& clsid : registered) {
        RegDeleteTreeA(HKEY_CLASSES_ROOT, ClassKey(clsid).c_str());
    }
    CoUninitialize();
    return 0;
}
