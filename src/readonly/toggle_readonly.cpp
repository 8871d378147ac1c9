#include "readonly/toggle_readonly.h"

#include "handlers/com_guard.h"
#include "handlers/command_offset.h"
#include "handlers/folder_first.h"
#include "handlers/help_text.h"
#include "handlers/trace.h"
#include "handlers/wide_text.h"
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
        FolderFirstResult result = InitializeFolderFirst(folderList, data, &folder_, &selection_);
        if (SUCCEEDED(result.hr)) {
            TraceMessage(result.background ? "CToggleReadonly::Initialize Background [%s]\n"
                                           : "CToggleReadonly::Initialize Folder:[%s]\n",
                         folder_.c_str());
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
    if (offset >= kCommandCount) {
        return E_INVALIDARG;
    }
    return GuardComCall([&] {
        for (const std::string& path : selection_) {
            if (offset == kReadonly) {
                TraceMessage("MakeReadonly -> [%s]\n", path.c_str());
                MakeReadonly(path);
            } else {
                TraceMessage("MakeReadWrite -> [%s]\n", path.c_str());
                MakeReadWrite(path);
            }
        }
        return S_OK;
    });
}

void CToggleReadonly::MakeReadonly(const std::string& path) {
    const std::wstring item = Wide(path);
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
    const std::wstring item = Wide(path);
    DWORD attributes = GetFileAttributesW(item.c_str());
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
