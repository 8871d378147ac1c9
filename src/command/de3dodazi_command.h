// "De3Dodazi" in Windows 11's menu of songs: one entry whose subcommands are
// the categories, read when the shell asks for them.
#ifndef WYX_COMMAND_DE3DODAZI_COMMAND_H
#define WYX_COMMAND_DE3DODAZI_COMMAND_H

#include "command/explorer_command.h"
#include "categories/de3dodazi.h"

class CDE3DodaziCommand : public ExplorerCommandBase, public ExplorerCommandInterfaces<CDE3DodaziCommand> {
public:
    CDE3DodaziCommand() : ExplorerCommandBase(kDe3DodaziCommand) {}

private:
    bool ShownFor(const std::vector<ChosenItem>& items) const override;
    bool HasSubCommands() const override { return true; }
    HRESULT SubCommands(std::vector<ComPtr<IExplorerCommand>>* commands) override;
    void Run(const std::vector<std::string>& /*paths*/, HWND /*owner*/) override {}
};

#endif
