// A subcommand of Windows 11's menu made from a row of text: "RO!" and
// "RW!" under ToggleReadonly, each category under De3Dodazi.  Shown where
// its parent is; what it does is its parent's to say.
#ifndef WYX_COMMAND_TABLE_COMMAND_H
#define WYX_COMMAND_TABLE_COMMAND_H

#include <functional>
#include <string>
#include <vector>

#include "command/explorer_command.h"
#include "shell/menu_command.h"

class TableCommand : public ExplorerCommandBase, public ExplorerCommandInterfaces<TableCommand> {
public:
    typedef std::function<bool(const std::vector<ChosenItem>& items)> ShownRule;
    typedef std::function<void(const std::vector<std::string>& paths, HWND owner)> Action;

    TableCommand(const std::string& title, const char* toolTip, unsigned icon, ShownRule shown, Action action)
        : ExplorerCommandBase(title, toolTip, icon), shown_(std::move(shown)), action_(std::move(action)) {}

    // Made as a COM object with one reference, into *command.
    static HRESULT Create(const std::string& title, const char* toolTip, unsigned icon, ShownRule shown, Action action,
                          ComPtr<IExplorerCommand>* command);
    static HRESULT Create(const MenuCommand& row, ShownRule shown, Action action,
                          ComPtr<IExplorerCommand>* command) {
        return Create(row.item, row.help, row.icon, std::move(shown), std::move(action), command);
    }

private:
    bool ShownFor(const std::vector<ChosenItem>& items) const override { return shown_(items); }
    void Run(const std::vector<std::string>& paths, HWND owner) override { action_(paths, owner); }

    ShownRule shown_;
    Action action_;
};

#endif
