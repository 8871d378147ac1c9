// "RO!" and "RW!" in Windows 11's menu of files: one entry whose two
// subcommands are the classic handler's two items.
#ifndef WYX_COMMAND_TOGGLE_READONLY_COMMAND_H
#define WYX_COMMAND_TOGGLE_READONLY_COMMAND_H

#include "command/explorer_command.h"

class CToggleReadonlyCommand : public FlyoutCommand<CToggleReadonlyCommand> {
public:
    CToggleReadonlyCommand();

private:
    bool ShownFor(const std::vector<ChosenItem>& items) const override;
    HRESULT SubCommands(std::vector<ComPtr<IExplorerCommand>>* commands) override;
};

#endif
