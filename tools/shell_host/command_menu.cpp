#include "shell_host/command_menu.h"

#include <shlobj.h>

#include <cstdio>

#include "platform/wide_text.h"
#include "shell/menu_text.h"
#include "shell/selection_rules.h"
#include "shell_kit/shell_items.h"
#include "shell_support.h"

namespace {

// The site that Explorer gives a command: here only the window that owns
// what the command shows.
class WindowSite : public IOleWindow {
public:
    explicit WindowSite(HWND window) : window_(window) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IOleWindow)) {
            return E_NOINTERFACE;
        }
        *object = static_cast<IOleWindow*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    STDMETHODIMP GetWindow(HWND* window) override {
        if (window == nullptr) {
            return E_POINTER;
        }
        *window = window_;
        return window_ != nullptr ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

private:
    virtual ~WindowSite() = default;

    LONG references_ = 1;
    HWND window_;
};

// A text that a command hands over for the caller to free; empty for none.
template <class Call>
std::string TextOf(Call call) {
    LPWSTR text = nullptr;
    std::string utf8;
    if (SUCCEEDED(call(&text)) && text != nullptr) {
        utf8 = Utf8(text);
    }
    CoTaskMemFree(text);
    return utf8;
}

void Note(int depth, const std::string& what, const char* call, HRESULT hr) {
    std::printf("  %*s(%s: %s = 0x%08lX)\n", depth * 4, "", what.c_str(), call, static_cast<unsigned long>(hr));
}

void PrintEntries(const std::vector<CommandMenu::Entry>& entries, int depth) {
    for (const CommandMenu::Entry& entry : entries) {
        std::string marks;
        if (!entry.icon.empty()) {
            marks += "icon " + entry.icon + ", ";
        }
        if (entry.state & ECS_DISABLED) {
            marks += "disabled, ";
        }
        if (entry.state & ECS_CHECKED) {
            marks += "checked, ";
        }
        std::printf("  %*s%s%s  [%s%s]  \"%s\"\n", depth * 4, "", ShownMenuText(entry.title).c_str(),
                    entry.hasSubCommands ? " >" : "", marks.c_str(), entry.verb.c_str(), entry.toolTip.c_str());
        PrintEntries(entry.children, depth + 1);
    }
}

const CommandMenu::Entry* FindIn(const std::vector<CommandMenu::Entry>& entries, const std::string& path) {
    for (const CommandMenu::Entry& entry : entries) {
        std::string rest;
        if (!FirstStepIs(path, ShownMenuText(entry.title), &rest)) {
            continue;
        }
        if (rest.empty() && !entry.hasSubCommands) {
            return &entry;
        }
        if (!rest.empty()) {
            if (const CommandMenu::Entry* found = FindIn(entry.children, rest)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Appends entries to menu, command identifiers from chosen->size() + 1.
void AppendEntries(HMENU menu, const std::vector<CommandMenu::Entry>& entries,
                   std::vector<const CommandMenu::Entry*>* chosen) {
    for (const CommandMenu::Entry& entry : entries) {
        const UINT grayed = (entry.state & ECS_DISABLED) ? MF_GRAYED : 0;
        const std::wstring title = Wide(entry.title);
        if (entry.hasSubCommands) {
            HMENU submenu = CreatePopupMenu();
            AppendEntries(submenu, entry.children, chosen);
            AppendMenuW(menu, MF_POPUP | grayed, reinterpret_cast<UINT_PTR>(submenu), title.c_str());
        } else {
            chosen->push_back(&entry);
            AppendMenuW(menu, MF_STRING | grayed, chosen->size(), title.c_str());
        }
    }
}

}  // namespace

bool CommandMenu::Build(const std::vector<PackageCommand>& commands, bool background,
                        const std::vector<std::string>& paths, const std::string& externalLocation, HWND window) {
    // The chosen items as Explorer hands them over; for a background, the folder itself.
    items_ = ShellItems(paths);
    if (!items_) {
        std::fprintf(stderr, "wyx_host: the shell gives no items for %s\n", paths[0].c_str());
        return false;
    }
    *site_.Put() = new WindowSite(window);

    MenuSubject subject = {background ? MenuSubject::kBackground : MenuSubject::kFile, ExtensionOf(paths[0])};
    const DWORD attributes = GetFileAttributesW(Wide(paths[0]).c_str());
    if (!background && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        subject.kind = MenuSubject::kFolder;
    }
    for (const PackageCommand& offered : CommandsFor(commands, subject)) {
        const std::string what = "command " + offered.verb + " of " + offered.package;
        ComPtr<IExplorerCommand> command;
        if (offered.server.empty()) {
            std::printf("  (%s: no com:Class serves %s)\n", what.c_str(), offered.clsid.c_str());
            continue;
        }
        const HRESULT hr = Create(ServerPath(externalLocation, offered.server), offered.clsid, &command);
        if (FAILED(hr)) {
            Note(0, what, "creating it", hr);
            continue;
        }
        ComPtr<IObjectWithSite> withSite;
        if (SUCCEEDED(command.As(&withSite))) {
            withSite->SetSite(site_.Get());
        }
        Entry entry;
        if (Describe(command.Get(), offered.verb, what, 0, &entry)) {
            entries_.push_back(std::move(entry));
        }
    }
    return true;
}

HRESULT CommandMenu::Create(const std::string& server, const std::string& clsid, ComPtr<IExplorerCommand>* command) {
    CLSID id;
    const std::string braced = !clsid.empty() && clsid[0] == '{' ? clsid : "{" + clsid + "}";
    if (FAILED(CLSIDFromString(Wide(braced).c_str(), &id))) {
        return REGDB_E_CLASSNOTREG;
    }
    HMODULE module = nullptr;
    for (const auto& loaded : modules_) {
        module = loaded.first == server ? loaded.second.get() : module;
    }
    if (module == nullptr) {
        module = LoadLibraryW(Wide(server).c_str());
        if (module == nullptr) {
            return HRESULT_FROM_WIN32(GetLastError());
        }
        modules_.emplace_back(server, Module(module));
    }
    typedef HRESULT(STDAPICALLTYPE * GetClassObject)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    if (get == nullptr) {
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    }
    ComPtr<IClassFactory> factory;
    HRESULT hr = get(id, IID_IClassFactory, factory.PutVoid());
    if (SUCCEEDED(hr)) {
        hr = factory->CreateInstance(nullptr, IID_IExplorerCommand, command->PutVoid());
    }
    return hr;
}

bool CommandMenu::Describe(IExplorerCommand* command, const std::string& verb, const std::string& what, int depth,
                           Entry* entry) {
    EXPCMDSTATE state = ECS_ENABLED;
    // Asked at once first, as at every right-click; again where the answer would be slow.
    HRESULT hr = command->GetState(items_.Get(), FALSE, &state);
    if (hr == E_PENDING) {
        hr = command->GetState(items_.Get(), TRUE, &state);
    }
    if (FAILED(hr)) {
        Note(depth, what, "GetState", hr);
        return false;
    }
    if (state & ECS_HIDDEN) {
        std::printf("  %*s(%s: hidden)\n", depth * 4, "", what.c_str());
        return false;
    }
    entry->verb = verb;
    entry->state = state;
    entry->title = TextOf([&](LPWSTR* text) { return command->GetTitle(items_.Get(), text); });
    entry->icon = TextOf([&](LPWSTR* text) { return command->GetIcon(items_.Get(), text); });
    entry->toolTip = TextOf([&](LPWSTR* text) { return command->GetToolTip(items_.Get(), text); });
    EXPCMDFLAGS flags = ECF_DEFAULT;
    command->GetFlags(&flags);
    entry->hasSubCommands = (flags & ECF_HASSUBCOMMANDS) != 0;
    entry->command.Share(command);
    if (!entry->hasSubCommands) {
        return true;
    }
    ComPtr<IEnumExplorerCommand> subCommands;
    hr = command->EnumSubCommands(subCommands.Put());
    if (FAILED(hr) || !subCommands) {
        Note(depth, what, "EnumSubCommands", hr);
        return true;
    }
    for (;;) {
        ComPtr<IExplorerCommand> subCommand;
        ULONG fetched = 0;
        if (subCommands->Next(1, subCommand.Put(), &fetched) != S_OK || fetched != 1) {
            break;
        }
        Entry child;
        const std::string under = "a subcommand of " + ShownMenuText(entry->title);
        if (Describe(subCommand.Get(), verb, under, depth + 1, &child)) {
            entry->children.push_back(std::move(child));
        }
    }
    return true;
}

void CommandMenu::Print() const { PrintEntries(entries_, 0); }

const CommandMenu::Entry* CommandMenu::Find(const std::string& titlePath) const { return FindIn(entries_, titlePath); }

const CommandMenu::Entry* CommandMenu::Choose(HWND owner) const {
    std::vector<const Entry*> chosen;
    HMENU popup = CreatePopupMenu();
    AppendEntries(popup, entries_, &chosen);
    const UINT id = ChooseFromMenu(popup, owner);
    DestroyMenu(popup);
    return id >= 1 && id <= chosen.size() ? chosen[id - 1] : nullptr;
}

HRESULT CommandMenu::Invoke(const Entry& entry) const { return entry.command->Invoke(items_.Get(), nullptr); }
