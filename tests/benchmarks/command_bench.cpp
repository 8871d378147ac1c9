// Benchmark of what Windows 11's menu asks of each command at every
// right-click, on Explorer's thread: GetState, GetTitle and GetIcon, each
// against the bare platform calls that the answer needs, made here in the
// same run:
//   - GetTitle and GetIcon: a copy of the wide text, made beforehand, in
//     memory that the shell frees (CoTaskMemAlloc): the commands make their
//     texts once, with the object, and copy them at each call;
//   - GetState: each item's path and attributes from the shell item
//     (GetItemAt, GetDisplayName, GetAttributes) and, for De3Dodazi, the
//     file type of the songs' extension (RegOpenKeyExW, RegQueryValueExW).
// The selections: one song, 20 songs, a folder.  Prints medians and ratios;
// the goal is at most 1.10 for each.
//
// GetState is timed call by call (its calls reach the file system's items),
// the others in batches of 1,000 calls.
//
//     command_bench.exe [--calls N]    N samples of each (100)
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/bench_timing.h"
#include "platform/wide_text.h"
#include "shell_kit/shell_items.h"
#include "support/registry_tree.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

// The least an answer takes: a copy, made beforehand, of the text in memory
// that the shell frees.
void BareCopy(const std::wstring& text) {
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    std::memcpy(copy, text.c_str(), bytes);
    CoTaskMemFree(copy);
}

void BareState(IShellItemArray* items, bool fileType) {
    DWORD count = 0;
    items->GetCount(&count);
    bool typeRead = false;
    for (DWORD index = 0; index < count; ++index) {
        IShellItem* item = nullptr;
        if (FAILED(items->GetItemAt(index, &item))) {
            continue;
        }
        LPWSTR path = nullptr;
        item->GetDisplayName(SIGDN_FILESYSPATH, &path);
        SFGAOF attributes = 0;
        item->GetAttributes(SFGAO_FOLDER, &attributes);
        if (fileType && !typeRead && path != nullptr) {
            const WCHAR* dot = wcsrchr(path, L'.');
            HKEY key = nullptr;
            if (dot != nullptr && RegOpenKeyExW(HKEY_CLASSES_ROOT, dot, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
                WCHAR type[64];
                DWORD bytes = sizeof type;
                RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(type), &bytes);
                RegCloseKey(key);
            }
            typeRead = true;  // every song here has the one extension
        }
        CoTaskMemFree(path);
        item->Release();
    }
}

// The medians of samples of batch calls each, the command's and the bare
// calls' samples taken in turn so that neither side has the warmer caches or
// the quieter machine.  Seconds per call.
template <class Ours, class Bare>
void Compare(const std::string& what, int samples, int batch, Ours&& ours, Bare&& bare) {
    std::vector<double> oursTimes, bareTimes;
    for (int sample = 0; sample < samples; ++sample) {
        double start = Seconds();
        for (int call = 0; call < batch; ++call) {
            ours();
        }
        oursTimes.push_back((Seconds() - start) / batch);
        start = Seconds();
        for (int call = 0; call < batch; ++call) {
            bare();
        }
        bareTimes.push_back((Seconds() - start) / batch);
    }
    const double command = Median(oursTimes), plain = Median(bareTimes);
    std::printf("%-48s command %9.3f us   bare %9.3f us   ratio %.3f (goal <= 1.10)\n", what.c_str(),
                command * 1e6, plain * 1e6, command / plain);
}

}  // namespace

int main(int argc, char** argv) {
    int calls = 100;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--calls") == 0 && i + 1 < argc) {
            calls = std::max(10, std::atoi(argv[++i]));
        }
    }
    ComApartment apartment;
    RemovedKey mp3("HKCR\\.mp3");
    WriteText("HKCR\\.mp3", "", "Winamp.File");
    TempFolder folder;
    std::vector<std::string> songs;
    for (int k = 0; k < 20; ++k) {
        songs.push_back(folder.File("Everything\\Song " + std::to_string(k) + ".mp3"));
    }
    const std::string project = folder.Folder("proj");

    struct Selection {
        const char* name;
        ComPtr<IShellItemArray> items;
    } selections[] = {
        {"one song", ShellItems({songs.front()})},
        {"20 songs", ShellItems(songs)},
        {"a folder", ShellItems({project})},
    };
    struct Command {
        const char* name;
        const CLSID* clsid;
        const char* title;
        bool icon;
        bool fileType;
    } commands[] = {
        {"RO!/RW!", &CLSID_ToggleReadonlyCommand, "RO!/RW!", false, false},
        {"Remove Junk!", &CLSID_RemoveJunkCommand, "Remove Junk!", true, false},
        {"Make Directory!", &CLSID_MakeDirCommand, "Make Directory!", true, false},
        {"De3Dodazi", &CLSID_DE3DodaziCommand, "De3Dodazi", false, true},
    };
    std::printf("(medians of %d samples each, in the %d-bit build)\n", calls, static_cast<int>(sizeof(void*) * 8));
    for (const Command& command : commands) {
        ComPtr<IExplorerCommand> made = wyx::CreateHandler<IExplorerCommand>(*command.clsid);
        if (!made) {
            std::fprintf(stderr, "%s cannot be made\n", command.name);
            return 1;
        }
        for (const Selection& selection : selections) {
            if (!selection.items) {
                std::fprintf(stderr, "no shell items for %s\n", selection.name);
                return 1;
            }
            Compare(std::string(command.name) + " GetState, " + selection.name, calls, 1,
                    [&] {
                        EXPCMDSTATE state;
                        made->GetState(selection.items.Get(), FALSE, &state);
                    },
                    [&] { BareState(selection.items.Get(), command.fileType); });
        }
        IShellItemArray* one = selections[0].items.Get();
        const std::wstring title = Wide(command.title);
        const std::wstring icon = Wide(wyx::DllPath() + ",-216");
        Compare(std::string(command.name) + " GetTitle", calls, 1000,
                [&] {
                    LPWSTR title = nullptr;
                    made->GetTitle(one, &title);
                    CoTaskMemFree(title);
                },
                [&] { BareCopy(title); });
        if (command.icon) {
            Compare(std::string(command.name) + " GetIcon", calls, 1000,
                    [&] {
                        LPWSTR location = nullptr;
                        made->GetIcon(one, &location);
                        CoTaskMemFree(location);
                    },
                    [&] { BareCopy(icon); });
        }
    }
    return 0;
}
