// "RO!" and "RW!" in Windows 11's menu of files: one entry whose two
// subcommands are the classic handler's two items.
#ifndef WYX_COMMAND_TOGGLE_READONLY_COMMAND_H
#define WYX_COMMAND_TOGGLE_READONLY_COMMAND_H

#include "command/explorer_command.h"

class CToggleReadonlyCommand : public ExplorerCommandBase,
                               public ExplorerCommandInterfaces<CToggleReadonlyCommand> {
public:
    CToggleReadonlyCommand();

private:
    bool ShownFor(const std::vector<ChosenItem>& items) const override;
    bool HasSubCommands() const override { return true; }
    HRESULT SubCommands(std::vector<ComPtr<IExplorerCommand>>* commands) override;
    void Run(const std::vector<std::string>& /*paths*/, HWND /*owner*/) override {}
};

#endif
