// Windows 11's own shortcut menu, played for the packages' commands as
// Explorer plays it: each command whose item type applies is created from
// its server DLL as the platform's surrogate creates it (the module loaded
// from the package's external location, its DllGetClassObject and class
// object), given a site whose window is the host's, asked for its state,
// title, icon, tool tip and subcommands with the chosen items as an
// IShellItemArray, and invoked by its titles.  Texts are UTF-8.
#ifndef WYX_TOOLS_COMMAND_MENU_H
#define WYX_TOOLS_COMMAND_MENU_H

#include <windows.h>
#include <shobjidl.h>

#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "shell_host/package_rules.h"

class CommandMenu {
public:
    // One command shown in the menu.
    struct Entry {
        std::string verb;   // the package's verb that it belongs to
        std::string title;  // as the command gives it ("&&" for "&")
        std::string icon;   // the icon's location, empty for none
        std::string toolTip;
        EXPCMDSTATE state;
        bool hasSubCommands;
        ComPtr<IExplorerCommand> command;
        std::vector<Entry> children;
    };

    // The menu of the chosen items (paths; for a background, the one
    // folder) for the packages' commands, servers found below
    // externalLocation; window is the site's.  Prints a line for each
    // command that is hidden or cannot be had, as it goes.  False when the
    // items cannot be handed to the commands.
    bool Build(const std::vector<PackageCommand>& commands, bool background, const std::vector<std::string>& paths,
               const std::string& externalLocation, HWND window);

    bool Empty() const { return entries_.empty(); }
    // The menu as a tree, one line per command: title, icon, state, verb, tool tip.
    void Print() const;
    // The command of a title path whose last step has no subcommands; null for none.
    const Entry* Find(const std::string& titlePath) const;
    // Shows the menu as a popup for a person to choose from; null when nothing is chosen.
    const Entry* Choose(HWND owner) const;
    // Invokes an entry with the chosen items.
    HRESULT Invoke(const Entry& entry) const;

private:
    struct ModuleFree {
        void operator()(HMODULE module) const { FreeLibrary(module); }
    };
    using Module = std::unique_ptr<std::remove_pointer<HMODULE>::type, ModuleFree>;

    HRESULT Create(const std::string& server, const std::string& clsid, ComPtr<IExplorerCommand>* command);
    // Fills entry for command; false where it is hidden (or fails), with a line printed for it.
    bool Describe(IExplorerCommand* command, const std::string& verb, const std::string& what, int depth,
                  Entry* entry);

    // Declared first, released last: the commands' code lies in these.
    std::vector<std::pair<std::string, Module>> modules_;
    ComPtr<IShellItemArray> items_;
    ComPtr<IUnknown> site_;
    std::vector<Entry> entries_;
};

#endif
