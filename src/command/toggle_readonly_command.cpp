#include "command/toggle_readonly_command.h"

#include "command/table_command.h"
#include "readonly/toggle_readonly.h"

// The entry that opens the two: "RO!/RW!", without a tool tip or an icon of its own.
CToggleReadonlyCommand::CToggleReadonlyCommand()
    : FlyoutCommand(std::string(kToggleReadonlyCommands[kMakeReadonly].item) + "/" +
                              kToggleReadonlyCommands[kMakeReadWrite].item,
                          nullptr, 0) {}

bool CToggleReadonlyCommand::ShownFor(const std::vector<ChosenItem>& items) const {
    return HasFileSystemItem(items);
}

HRESULT CToggleReadonlyCommand::SubCommands(std::vector<ComPtr<IExplorerCommand>>* commands) {
    for (ReadonlyCommand command : {kMakeReadonly, kMakeReadWrite}) {
        ComPtr<IExplorerCommand> item;
        const HRESULT hr = TableCommand::Create(
            kToggleReadonlyCommands[command], &HasFileSystemItem,
            [command](const std::vector<std::string>& paths, HWND) { RunReadonlyCommand(command, paths); }, &item);
        if (FAILED(hr)) {
            return hr;
        }
        commands->push_back(std::move(item));
    }
    return S_OK;
}
