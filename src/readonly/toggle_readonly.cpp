#include "readonly/toggle_readonly.h"

#include "handlers/com_guard.h"
#include "handlers/command_offset.h"
#include "handlers/folder_first.h"
#include "handlers/help_text.h"
#include "handlers/trace.h"
#include "resource_ids.h"

namespace {

enum Command : UINT { kReadonly = 0, kReadWrite = 1, kCommandCount = 2 };

struct CommandText {
    const char* item;
    const char* help;
};

const CommandText kCommands[kCommandCount] = {
    {"RO!", "Make file readonly"},
    {"RW!", "Make file read/write"},
};

}  // namespace

CToggleReadonly::CToggleReadonly()
    : readonlyBitmap_(IDB_READONLY), readWriteBitmap_(IDB_READWRITE) {}

STDMETHODIMP CToggleReadonly::Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data,
                                         HKEY /*progId*/) {
    return GuardComCall([&]() -> HRESULT {
        FolderFirstResult result = InitializeFolderFirst(folderList, data, folder_, &selection_);
        if (SUCCEEDED(result.hr)) {
            TraceMessage(result.background ? "CToggleReadonly::Initialize Background [%s]\n"
                                           : "CToggleReadonly::Initialize Folder:[%s]\n",
                         folder_);
        }
        return result.hr;
    });
}

STDMETHODIMP CToggleReadonly::QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst,
                                               UINT /*idCmdLast*/, UINT /*flags*/) {
    InsertMenuString(menu, index, idCmdFirst + kReadonly, kCommands[kReadonly].item,
                     readonlyBitmap_.Handle());
    InsertMenuString(menu, index + 1, idCmdFirst + kReadWrite, kCommands[kReadWrite].item,
                     readWriteBitmap_.Handle());
    return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, kCommandCount);
}

STDMETHODIMP CToggleReadonly::GetCommandString(UINT_PTR idCmd, UINT flags, UINT* /*reserved*/,
                                               CHAR* name, UINT cchMax) {
    TraceMessage("CToggleReadonly::GetCommandString %d\n", static_cast<int>(idCmd));
    if (idCmd >= kCommandCount) {
        return E_INVALIDARG;
    }
    return CopyHelpText(flags, kCommands[idCmd].help, name, cchMax);
}

STDMETHODIMP CToggleReadonly::InvokeCommand(CMINVOKECOMMANDINFO* invocation) {
    UINT offset = 0;
    const bool isOffset = CommandOffset(invocation, &offset);
    if (invocation != nullptr) {
        TraceMessage("InvokeCommand [%d]\n", static_cast<int>(offset));
    }
    if (!isOffset) {
        return E_INVALIDARG;
    }
    switch (offset) {
    case kReadonly:
        for (const std::string& path : selection_) {
            TraceMessage("MakeReadonly -> [%s]\n", path.c_str());
            MakeReadonly(path.c_str());
        }
        return S_OK;
    case kReadWrite:
        for (const std::string& path : selection_) {
            TraceMessage("MakeReadWrite -> [%s]\n", path.c_str());
            MakeReadWrite(path.c_str());
        }
        return S_OK;
    default:
        return E_INVALIDARG;
    }
}

void CToggleReadonly::MakeReadonly(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    // An item whose attributes cannot be read counts as read-only already.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        return;
    }
    if (SetFileAttributesA(path, attributes | FILE_ATTRIBUTE_READONLY)) {
        TraceMessage("Made %s readonly\n", path);
    } else {
        TraceMessage("Could not make %s readonly\n", path);
    }
}

void CToggleReadonly::MakeReadWrite(const char* path) {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        TraceMessage("Could not make %s readwrite\n", path);
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return;
    }
    if (SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY)) {
        TraceMessage("Made %s readwrite\n", path);
    } else {
        TraceMessage("Could not make %s readwrite\n", path);
    }
}
