// wyx_host: plays the shell's part for the context-menu handlers registered
// in this machine's registry, the way Explorer builds a shortcut menu, and
// for the commands of Windows 11's own menu that the packages offer.
//
//     wyx_host [options] --background FOLDER    the menu of a folder's background
//     wyx_host [options] PATH [PATH ...]        the menu of a selection (one folder's items)
//
// Options:
//     --menu WHICH    classic (the default): the registered handlers' menu;
//                     modern: Windows 11's menu of the packages' commands;
//                     both: the one, then the other
//     --packages DIR  the packages: DIR's AppxManifest.xml, or that of each
//                     folder below DIR (default: ..\package beside the host,
//                     where the build puts them)
//     --external-location DIR
//                     the folder that the packages' servers lie in
//                     (default: the host's own folder, beside its DLL)
//     --invoke TEXT   run the item TEXT ("Remove Junk!", a submenu item as
//                     "De3Dodazi/Rock", in Windows 11's menu "RO!/RW!/RO!")
//     --popup         show the menu with TrackPopupMenu and run what is chosen
//     --yes           answer the shell's confirmations with Yes, and other
//                     dialogs with OK, for unattended runs
//     --name NAME     type NAME into a dialog's name field before answering
//     --help, -h      print this usage and exit
//
// Classic menu: it finds the handler keys as the shell does:
// Directory\Background for a background; Folder for a folder; * and the
// ProgID of the extension (as HKEY_CLASSES_ROOT\.ext names it) for a file.
// Every handler is created with CoCreateInstance on this
// apartment-threaded thread and adds its items to one shared popup menu,
// each in its own range of command identifiers.  Windows 11's menu: see
// command_menu.h.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "command/shell_items.h"
#include "platform/com_ptr.h"
#include "shell/menu_text.h"
#include "shell/selection_rules.h"
#include "platform/wide_text.h"
#include "platform/registry_key.h"
#include "shell_host/command_menu.h"
#include "shell_host/package_manifest.h"
#include "shell_kit/shell_items.h"
#include "shell_support.h"

namespace {

struct Handler {
    std::string key;       // the handler key's name, under ContextMenuHandlers
    std::string type;      // the shell object type it was found under
    ComPtr<IContextMenu> menu;
    UINT first;            // the first command identifier it was given
    UINT count;            // how many it used
};

struct Options {
    bool classic = true;  // the menus to show
    bool modern = false;
    bool background = false;
    bool popup = false;
    bool yes = false;
    const char* invoke = nullptr;  // UTF-8, as every text of the host
    const char* name = nullptr;
    const char* packages = nullptr;
    const char* externalLocation = nullptr;
    std::vector<std::string> arguments;
    std::vector<std::string> paths;
};

const UINT kFirstCommand = 1;
const UINT kLastCommand = 0x7FFF;

int Fail(const char* format, const char* argument) {
    std::fprintf(stderr, "wyx_host: ");
    std::fprintf(stderr, format, argument);
    std::fprintf(stderr, "\n");
    return 1;
}

DWORD AttributesOf(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()); }

// The shell object types whose handlers apply, in the order the shell asks them.
std::vector<std::string> ShellTypes(const Options& options) {
    if (options.background) {
        return {"Directory\\Background"};
    }
    DWORD attributes = AttributesOf(options.paths[0]);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {"Folder"};
    }
    std::vector<std::string> types = {"*"};
    std::string progId = FileTypeOf(ExtensionOf(options.paths[0]));
    if (!progId.empty()) {
        types.push_back(progId);
    }
    return types;
}

bool ParseClsid(const char* text, CLSID* clsid) {
    WCHAR wide[64] = {};
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64);
    return SUCCEEDED(CLSIDFromString(wide, clsid));
}

// Creates, initialises and asks every handler under type for its items.
void AddHandlers(const std::string& type, const Options& options, HMENU popup, UINT* next,
                 std::vector<Handler>* handlers) {
    RegistryKey key;
    const std::string path = type + "\\ShellEx\\ContextMenuHandlers";
    if (key.Open(HKEY_CLASSES_ROOT, path.c_str(), KEY_READ) != ERROR_SUCCESS) {
        return;
    }
    char name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        char text[64] = {};
        LONG size = sizeof text;
        CLSID clsid;
        if (RegQueryValueA(key.Handle(), name, text, &size) != ERROR_SUCCESS || !ParseClsid(text, &clsid)) {
            continue;
        }
        ComPtr<IShellExtInit> init;
        HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit, init.PutVoid());
        if (FAILED(hr)) {
            std::printf("  (handler %s of %s: CoCreateInstance = 0x%08lX)\n", name, type.c_str(),
                        static_cast<unsigned long>(hr));
            continue;
        }
        if (options.background) {
            IdList list = FolderIdList(options.paths[0]);
            hr = init->Initialize(list.get(), nullptr, nullptr);
        } else {
            std::string missing;
            ComPtr<IDataObject> selection = ShellSelection(options.paths, &missing);
            if (!selection && !missing.empty()) {
                std::fprintf(stderr, "wyx_host: cannot find %s\n", missing.c_str());
            }
            hr = init->Initialize(nullptr, selection.Get(), nullptr);
        }
        ComPtr<IContextMenu> menu;
        if (SUCCEEDED(hr)) {
            init.As(&menu);
        } else {
            std::printf("  (handler %s of %s: Initialize = 0x%08lX, not asked for items)\n", name,
                        type.c_str(), static_cast<unsigned long>(hr));
        }
        if (!menu) {
            continue;
        }
        UINT position = static_cast<UINT>(GetMenuItemCount(popup));
        hr = menu->QueryContextMenu(popup, position, *next, kLastCommand, CMF_NORMAL);
        UINT used = SUCCEEDED(hr) ? HRESULT_CODE(hr) : 0;
        handlers->push_back({name, type, std::move(menu), *next, used});
        *next += used;
    }
}

const Handler* OwnerOf(const std::vector<Handler>& handlers, UINT id) {
    for (const Handler& handler : handlers) {
        if (id >= handler.first && id < handler.first + handler.count) {
            return &handler;
        }
    }
    return nullptr;
}

void PrintMenu(HMENU menu, const std::vector<Handler>& handlers, int depth) {
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        WCHAR text[MAX_PATH] = {};
        GetMenuStringW(menu, position, text, MAX_PATH, MF_BYPOSITION);
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS;
        GetMenuItemInfoA(menu, position, TRUE, &info);
        const Handler* owner = OwnerOf(handlers, info.wID);
        WCHAR help[256] = {};
        if (owner != nullptr) {
            owner->menu->GetCommandString(info.wID - owner->first, GCS_HELPTEXTW, nullptr,
                                          reinterpret_cast<char*>(help), ARRAYSIZE(help));
        }
        std::printf("  %*s%s%s  [id %u%s%s%s]  \"%s\"\n", depth * 4, "", ShownMenuText(Utf8(text)).c_str(),
                    info.hSubMenu ? " >" : "", info.wID, info.hbmpUnchecked ? ", bitmap" : "",
                    owner ? ", " : "", owner ? owner->key.c_str() : "", Utf8(help).c_str());
        if (info.hSubMenu != nullptr) {
            PrintMenu(info.hSubMenu, handlers, depth + 1);
        }
    }
}

// Finds an item by its text, a submenu's items as "Submenu/Item".
bool FindItem(HMENU menu, const char* path, UINT* id) {
    const char* slash = std::strchr(path, '/');
    std::string head = slash ? std::string(path, slash) : std::string(path);
    for (int position = 0; position < GetMenuItemCount(menu); ++position) {
        WCHAR text[MAX_PATH] = {};
        GetMenuStringW(menu, position, text, MAX_PATH, MF_BYPOSITION);
        if (head != ShownMenuText(Utf8(text))) {
            continue;
        }
        HMENU submenu = GetSubMenu(menu, position);
        if (slash != nullptr) {
            if (submenu != nullptr && FindItem(submenu, slash + 1, id)) {
                return true;
            }
            continue;
        }
        if (submenu == nullptr) {
            *id = GetMenuItemID(menu, position);
            return true;
        }
    }
    return false;
}

UINT ChooseFromPopup(HMENU popup) {
    HWND owner = CreateWindowExA(0, "STATIC", "wyx_host", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    const UINT id = ChooseFromMenu(popup, owner);
    DestroyWindow(owner);
    return id;
}

// The classic menu of the registered handlers.
int RunClassic(const Options& options) {
    HMENU popup = CreatePopupMenu();
    std::vector<Handler> handlers;
    UINT next = kFirstCommand;
    for (const std::string& type : ShellTypes(options)) {
        AddHandlers(type, options, popup, &next, &handlers);
    }
    int result = 0;
    if (handlers.empty()) {
        result = Fail("no context-menu handler is registered for %s",
                      options.background ? "a folder background" : options.paths[0].c_str());
    } else {
        std::printf("  menu of %s%s:\n", options.background ? "the background of " : "",
                    options.paths[0].c_str());
        PrintMenu(popup, handlers, 0);
        UINT id = 0;
        if (options.invoke != nullptr && !FindItem(popup, options.invoke, &id)) {
            result = Fail("the menu has no item \"%s\"", options.invoke);
        } else if (options.popup) {
            id = ChooseFromPopup(popup);
        }
        const Handler* owner = id != 0 ? OwnerOf(handlers, id) : nullptr;
        if (owner != nullptr) {
            HRESULT hr;
            {
                std::unique_ptr<ConfirmationAnswerer> user;
                if (options.yes) {
                    user.reset(new ConfirmationAnswerer(options.name));
                }
                hr = InvokeOffset(owner->menu.Get(), id - owner->first);
            }
            std::printf("  InvokeCommand(%s, offset %u) = 0x%08lX\n", owner->key.c_str(), id - owner->first,
                        static_cast<unsigned long>(hr));
        }
    }
    DestroyMenu(popup);  // the menu goes before the handlers, as in the shell
    return result;
}

// The host's own folder (UTF-8), where its DLL lies beside it.
std::string HostFolder() {
    std::vector<WCHAR> path(32768);  // the longest path there is
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::string host = Utf8(path.data(), length < path.size() ? length : 0);
    return host.substr(0, host.rfind('\\'));
}

// The window that Explorer would be: the site's window, owning what the commands show.
class HostWindow {
public:
    HostWindow()
        : window_(CreateWindowExW(0, L"STATIC", L"wyx_host", WS_POPUP, 100, 100, 640, 480, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr)) {}
    ~HostWindow() { DestroyWindow(window_); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_;
};

// Windows 11's menu of the packages' commands.
int RunModern(const Options& options) {
    const std::string host = HostFolder();
    const std::string packages = options.packages != nullptr ? options.packages : host + "\\..\\package";
    std::vector<PackageCommand> commands;
    std::vector<std::string> manifests;
    std::string error;
    if (!ReadPackages(packages, &commands, &manifests, &error)) {
        return Fail("%s", error.c_str());
    }
    if (manifests.empty()) {
        return Fail("no package manifest (AppxManifest.xml) in %s", packages.c_str());
    }
    HostWindow window;
    CommandMenu menu;
    if (!menu.Build(commands, options.background, options.paths,
                    options.externalLocation != nullptr ? options.externalLocation : host, window.get())) {
        return 1;
    }
    std::printf("  Windows 11 menu of %s%s:\n", options.background ? "the background of " : "",
                options.paths[0].c_str());
    menu.Print();
    const CommandMenu::Entry* chosen = nullptr;
    if (options.invoke != nullptr) {
        chosen = menu.Find(options.invoke);
        if (chosen == nullptr) {
            return Fail("the menu has no item \"%s\"", options.invoke);
        }
    } else if (options.popup) {
        chosen = menu.Choose(window.get());
    }
    if (chosen != nullptr) {
        HRESULT hr;
        {
            std::unique_ptr<ConfirmationAnswerer> user;
            if (options.yes) {
                user.reset(new ConfirmationAnswerer(options.name, window.get()));
            }
            hr = menu.Invoke(*chosen);
        }
        std::printf("  Invoke(%s, %s) = 0x%08lX\n", chosen->verb.c_str(), ShownMenuText(chosen->title).c_str(),
                    static_cast<unsigned long>(hr));
    }
    return 0;
}

int Run(const Options& options) {
    for (const std::string& path : options.paths) {
        if (AttributesOf(path) == INVALID_FILE_ATTRIBUTES) {
            return Fail("%s does not exist", path.c_str());
        }
    }
    if (options.background && !(AttributesOf(options.paths[0]) & FILE_ATTRIBUTE_DIRECTORY)) {
        return Fail("%s is not a folder", options.paths[0].c_str());
    }
    int result = 0;
    if (options.classic) {
        result = RunClassic(options);
    }
    if (options.modern) {
        result = RunModern(options) != 0 ? 1 : result;
    }
    return result;
}

const char kUsage[] = "usage: wyx_host [--menu classic|modern|both] [--packages DIR] [--external-location DIR]\n"
                      "                [--invoke TEXT] [--popup] [--yes] [--name NAME] "
                      "(--background FOLDER | PATH [PATH ...])\n"
                      "       wyx_host --help\n";

// A wrong command line: the usage on stderr, exit code 2.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

// The arguments as the command line holds them, wide, so that every name
// reaches the handlers whole; the host prints UTF-8.
int main() {
    SetConsoleOutputCP(CP_UTF8);
    int argc = 0;
    LPWSTR* wideArguments = CommandLineToArgvW(GetCommandLineW(), &argc);
    Options options;
    for (int i = 0; i < argc; ++i) {
        options.arguments.push_back(Utf8(wideArguments[i]));
    }
    LocalFree(wideArguments);
    std::vector<const char*> argv;
    for (const std::string& argument : options.arguments) {
        argv.push_back(argument.c_str());
    }
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--background") {
            options.background = true;
        } else if (argument == "--popup") {
            options.popup = true;
        } else if (argument == "--yes") {
            options.yes = true;
        } else if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);  // asked for: the usage is the output
            return 0;
        } else if ((argument == "--invoke" || argument == "--name") && i + 1 < argc) {
            (argument == "--invoke" ? options.invoke : options.name) = argv[++i];
        } else if (argument == "--packages" && i + 1 < argc) {
            options.packages = argv[++i];
        } else if (argument == "--external-location" && i + 1 < argc) {
            options.externalLocation = argv[++i];
        } else if (argument == "--menu" && i + 1 < argc) {
            const std::string which = argv[++i];
            if (which != "classic" && which != "modern" && which != "both") {
                std::fprintf(stderr, "wyx_host: --menu takes classic, modern or both, not %s\n", which.c_str());
                return Usage();
            }
            options.classic = which != "modern";
            options.modern = which != "classic";
        } else if (argument.rfind("--", 0) == 0) {
            // An unknown option, or one without its text.
            const bool takesText = argument == "--invoke" || argument == "--name" || argument == "--packages" ||
                                   argument == "--external-location" || argument == "--menu";
            std::fprintf(stderr, "wyx_host: %s %s\n", argv[i], takesText ? "needs a text" : "is no option");
            return Usage();
        } else {
            options.paths.push_back(argv[i]);
        }
    }
    if (options.paths.empty() || (options.background && options.paths.size() != 1)) {
        return Usage();
    }
    if (options.classic && options.modern && (options.invoke != nullptr || options.popup)) {
        std::fprintf(stderr, "wyx_host: --invoke and --popup run a command of one menu: --menu classic or modern\n");
        return Usage();
    }
    ComApartment apartment;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    return Run(options);
}
