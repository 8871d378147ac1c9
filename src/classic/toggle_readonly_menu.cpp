#include "classic/toggle_readonly_menu.h"

#include "classic/folder_first.h"
#include "platform/trace.h"

const ContractTrace CToggleReadonly::kTrace = {
    nullptr, nullptr, "CToggleReadonly::GetCommandString %d\n", "InvokeCommand [%d]\n"};

HRESULT CToggleReadonly::TakeSelection(PCIDLIST_ABSOLUTE folderList, IDataObject* data) {
    FolderFirstResult result = InitializeFolderFirst(folderList, data, &folder_, &selection_);
    if (SUCCEEDED(result.hr)) {
        TraceMessage(result.background ? "CToggleReadonly::Initialize Background [%s]\n"
                                       : "CToggleReadonly::Initialize Folder:[%s]\n",
                     folder_.c_str());
    }
    return result.hr;
}

void CToggleReadonly::RunCommand(UINT offset, const CMINVOKECOMMANDINFO* /*invocation*/) {
    RunReadonlyCommand(static_cast<ReadonlyCommand>(offset), selection_);
}
