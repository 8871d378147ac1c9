// Benchmark of what a right-click costs: for each handler, the time from
// CoCreateInstance to QueryContextMenu returned (Initialize in between, with
// what the shell would pass), against a do-nothing handler in a DLL of its
// own built and registered the same way; for De3Dodazi the baseline also
// enumerates the category root, the work that handler exists to do.  Then
// the DLL's load: LoadLibrary and its first DllGetClassObject, against an
// empty DLL built the same way.  Prints p50, p99 and ratios.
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

#include "benchmarks/bench_timing.h"
#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

const CLSID kNullHandler = {0x5F1E2D3C, 0x4B5A, 0x4978, {0x86, 0x95, 0xA4, 0xB3, 0xC2, 0xD1, 0xE0, 0xF9}};
const char kNullHandlerKey[] = "CLSID\\{5F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}";

std::string WindowsPath(const char* unixPath) {
    std::string path = std::string("Z:") + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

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

// Registered as the DLL's own scripts register it: by the short form of its path.
bool RegisterNullHandler(const std::string& longPath) {
    char shortPath[MAX_PATH] = {};
    DWORD length = GetShortPathNameA(longPath.c_str(), shortPath, MAX_PATH);
    const std::string path = length > 0 && length < MAX_PATH ? std::string(shortPath) : longPath;
    HKEY key = nullptr;
    std::string server = std::string(kNullHandlerKey) + "\\InprocServer32";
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

struct Menu {
    const char* name;
    const CLSID* clsid;
    bool background;                     // else a selection
    std::vector<std::string> selection;  // or the background folder
    std::string enumerated;              // a root the baseline enumerates too
};

// One right-click: seconds from CoCreateInstance to QueryContextMenu returned.
double RightClick(const CLSID& clsid, const Menu& menu, ITEMIDLIST* background) {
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
    DestroyMenu(popup);
    context->Release();
    init->Release();
    return elapsed;
}

double Enumerate(const std::string& root) {
    double start = Seconds();
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileExA((root + "\\*.*").c_str(), FindExInfoStandard, &entry,
                                     FindExSearchLimitToDirectories, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        while (FindNextFileA(search, &entry)) {
        }
        FindClose(search);
    }
    return Seconds() - start;
}

}  // namespace

int main(int argc, char** argv) {
    int menus = 2000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--menus") == 0 && i + 1 < argc) {
            menus = std::max(10, std::atoi(argv[++i]));
        }
    }
    const std::string dll = wyx::DllPath();
    const std::string baselines = WindowsPath(WYX_BASELINE_DIR);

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
    if (FAILED(Export<HRESULT(WINAPI*)()>(module, "DllRegisterServer")()) ||
        !RegisterNullHandler(baselines + "\\null_handler.DLL")) {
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
        std::vector<Menu> cases = {
            {"MakeDir", &CLSID_MakeDir, true, {folder / "Project"}, ""},
            {"ToggleReadonly", &CLSID_ToggleReadonly, false, {file}, ""},
            {"RemoveJunk", &CLSID_RemoveJunk, true, {folder / "Project"}, ""},
            {"De3Dodazi", &CLSID_DE3Dodazi, false, {song}, folder / "Music"},
        };
        std::printf("Menu latency, CoCreateInstance to QueryContextMenu returned (%d menus each, "
                    "alternating with the baseline):\n", menus);
        for (const Menu& menu : cases) {
            IdList background = menu.background ? FolderIdList(menu.selection[0]) : nullptr;
            std::vector<double> handler, baseline;
            for (int i = 0; i < menus; ++i) {
                handler.push_back(RightClick(*menu.clsid, menu, background.get()));
                double base = RightClick(kNullHandler, menu, background.get());
                if (!menu.enumerated.empty()) {
                    base += Enumerate(menu.enumerated);
                }
                baseline.push_back(base);
            }
            const double ratio = Percentile(handler, 0.5) / Percentile(baseline, 0.5);
            std::printf("  %-15s p50 %.3f ms p99 %.3f ms; baseline%s p50 %.3f ms p99 %.3f ms; ratio %.2f "
                        "(goal %s)\n",
                        menu.name, Percentile(handler, 0.5) * 1000, Percentile(handler, 0.99) * 1000,
                        menu.enumerated.empty() ? "" : " + enumeration", Percentile(baseline, 0.5) * 1000,
                        Percentile(baseline, 0.99) * 1000, ratio, menu.enumerated.empty() ? "<= 2" : "<= 1.10");
        }
    }
    Export<HRESULT(WINAPI*)()>(module, "DllUnregisterServer")();
    RegDeleteTreeA(HKEY_CLASSES_ROOT, kNullHandlerKey);
    CoUninitialize();
    return 0;
}
