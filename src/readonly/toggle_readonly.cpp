#include "readonly/toggle_readonly.h"

#include "handlers/folder_first.h"
#include "handlers/platform_path.h"
#include "handlers/trace.h"

namespace {

// The offsets of kToggleReadonlyCommands.
enum Command : UINT { kReadonly = 0, kReadWrite = 1 };

}  // namespace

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
    for (const std::string& path : selection_) {
        if (offset == kReadonly) {
            TraceMessage("MakeReadonly -> [%s]\n", path.c_str());
            MakeReadonly(path);
        } else {
            TraceMessage("MakeReadWrite -> [%s]\n", path.c_str());
            MakeReadWrite(path);
        }
    }
}

void CToggleReadonly::MakeReadonly(const std::string& path) {
    std::wstring item;
    if (!PlatformPath(path, &item)) {
        TraceMessage("Could not make %s readonly\n", path.c_str());
        return;
    }
    DWORD attributes = GetFileAttributesW(item.c_str());
    // An item whose attributes cannot be read counts as read-only already.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        return;
    }
    if (SetFileAttributesW(item.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
        TraceMessage("Made %s readonly\n", path.c_str());
    } else {
        TraceMessage("Could not make %s readonly\n", path.c_str());
    }
}

void CToggleReadonly::MakeReadWrite(const std::string& path) {
    std::wstring item;
    DWORD attributes = PlatformPath(path, &item) ? GetFileAttributesW(item.c_str())
                                                 : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        TraceMessage("Could not make %s readwrite\n", path.c_str());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return;
    }
    if (SetFileAttributesW(item.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        TraceMessage("Made %s readwrite\n", path.c_str());
    } else {
        TraceMessage("Could not make %s readwrite\n", path.c_str());
    }
}
