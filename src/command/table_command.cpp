#include "command/table_command.h"

HRESULT TableCommand::Create(std::string title, const char* toolTip, unsigned icon, ShownRule shown, Action action,
                             ComPtr<IExplorerCommand>* command) {
    return CreateAndQuery<ComObject<TableCommand>>(IID_IExplorerCommand, command->PutVoid(), std::move(title),
                                                   toolTip, icon, std::move(shown), std::move(action));
}
