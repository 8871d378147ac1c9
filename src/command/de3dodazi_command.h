// "De3Dodazi" in Windows 11's menu of songs: one entry whose subcommands are
// the categories, read when the shell asks for them.
#ifndef WYX_COMMAND_DE3DODAZI_COMMAND_H
#define WYX_COMMAND_DE3DODAZI_COMMAND_H

#include "command/explorer_command.h"
#include "categories/de3dodazi.h"

class CDE3DodaziCommand : public FlyoutCommand<CDE3DodaziCommand> {
public:
    CDE3DodaziCommand() : FlyoutCommand(kDe3DodaziCommand) {}

private:
    bool ShownFor(const std::vector<ChosenItem>& items) const override;
    HRESULT SubCommands(std::vector<ComPtr<IExplorerCommand>>* commands) override;
};

#endif
