#include "command/table_command.h"

HRESULT TableCommand::Create(const std::string& title, const char* toolTip, unsigned icon, ShownRule shown, Action action,
                             ComPtr<IExplorerCommand>* command) {
    return CreateAndQuery<ComObject<TableCommand>>(IID_IExplorerCommand, command->PutVoid(), title,
                                                   toolTip, icon, std::move(shown), std::move(action));
}
