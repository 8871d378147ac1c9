// Benchmark of the De3Dodazi handler against the bare platform calls it is
// built on, measured in one run under Wine:
//   - Initialize on a song in a category root of 10,000 entries (1,000 of
//     them directories) against a bare FindFirstFileExW enumeration of that
//     root asked for directories only;
//   - InvokeCommand linking 1,000 selected songs into a category against
//     1,000 bare CreateHardLinkW calls into another category.
// Prints the medians and their ratios; the goal is at most 1.10 for each.
//
//     category_bench.exe [--runs N]
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "benchmarks/bench_timing.h"
#include "platform/wide_text.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

void MakeFile(const std::string& path) { TempFolder::MakeFile(path, "song"); }

// The bare enumeration that Initialize rests on.
size_t EnumerateDirectories(const std::string& root) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW(Wide(root + "\\*.*").c_str(), FindExInfoStandard, &entry,
                                     FindExSearchLimitToDirectories, nullptr, 0);
    size_t found = 0;
    if (search == INVALID_HANDLE_VALUE) {
        return 0;
    }
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::wcscmp(entry.cFileName, L".") != 0 &&
            std::wcscmp(entry.cFileName, L"..") != 0 && std::wcscmp(entry.cFileName, L"Everything") != 0) {
            ++found;
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

void EmptyFolder(const std::string& folder) {
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            DeleteFileA((folder + "\\" + entry.cFileName).c_str());
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

void Report(const char* what, double handler, double bare) {
    std::printf("%-52s handler %9.3f ms   bare %9.3f ms   ratio %.3f (goal <= 1.10)\n", what,
                handler * 1000, bare * 1000, handler / bare);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        }
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        TempFolder library;
        const std::string root = library.Path();
        std::printf("making a category root of 10,000 entries (1,000 directories) in %s\n", root.c_str());
        library.Folder("Everything");
        for (int i = 0; i < 999; ++i) {
            library.Folder("Category" + std::to_string(i));
        }
        for (int i = 0; i < 9000; ++i) {
            MakeFile(library / ("loose" + std::to_string(i) + ".txt"));
        }
        std::vector<std::string> songs;
        for (int i = 0; i < 1000; ++i) {
            songs.push_back(library / ("Everything\\Song" + std::to_string(i) + ".mp3"));
            MakeFile(songs.back());
        }

        // Initialize against the bare enumeration.
        std::vector<double> initialize, enumerate;
        DropDataObject oneSong({songs[0]});
        for (int run = 0; run < runs; ++run) {
            ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_DE3Dodazi);
            double start = Seconds();
            HRESULT hr = init->Initialize(nullptr, &oneSong, nullptr);
            initialize.push_back(Seconds() - start);
            if (hr != S_OK) {
                std::fprintf(stderr, "Initialize failed: 0x%08lX\n", static_cast<unsigned long>(hr));
                return 1;
            }
            start = Seconds();
            size_t found = EnumerateDirectories(root);
            enumerate.push_back(Seconds() - start);
            if (found != 999) {
                std::fprintf(stderr, "the bare enumeration found %u categories\n", static_cast<unsigned>(found));
                return 1;
            }
        }
        Report("Initialize on a root of 10,000 entries", Median(initialize), Median(enumerate));

        // InvokeCommand linking 1,000 songs against 1,000 bare CreateHardLinkA calls.
        DropDataObject allSongs(songs);
        ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_DE3Dodazi);
        ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
        init->Initialize(nullptr, &allSongs, nullptr);
        // The category the handler links into is its first; the bare calls use another.
        char first[MAX_PATH] = {};
        HMENU popup = CreatePopupMenu();
        menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_NORMAL);
        MENUITEMINFOA item = {};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STRING;
        item.dwTypeData = first;
        item.cch = sizeof first;
        GetMenuItemInfoA(GetSubMenu(popup, 0), 1, FALSE, &item);  // identifier 1: category 0
        DestroyMenu(popup);
        const std::string handlerCategory = library / first;
        const std::string bareCategory = library / (std::string(first) == "Category0" ? "Category1" : "Category0");

        std::vector<double> invoke, bare;
        for (int run = 0; run < runs; ++run) {
            EmptyFolder(handlerCategory);
            EmptyFolder(bareCategory);
            double start = Seconds();
            HRESULT hr = InvokeOffset(menu.Get(), 0);
            invoke.push_back(Seconds() - start);
            start = Seconds();
            int made = 0;
            for (const std::string& song : songs) {
                std::string link = bareCategory + song.substr(song.rfind('\\'));
                made += CreateHardLinkW(Wide(link).c_str(), Wide(song).c_str(), nullptr) ? 1 : 0;
            }
            bare.push_back(Seconds() - start);
            if (hr != S_OK || made != 1000) {
                std::fprintf(stderr, "linking failed (0x%08lX, %d bare links)\n", static_cast<unsigned long>(hr), made);
                return 1;
            }
        }
        Report("InvokeCommand linking 1,000 songs", Median(invoke), Median(bare));
        std::printf("(medians of %d runs each, run alternately)\n", runs);
    }
    CoUninitialize();
    return 0;
}
