#include "junk/remove_junk.h"

#include "handlers/com_guard.h"
#include "handlers/command_offset.h"
#include "handlers/folder_first.h"
#include "handlers/help_text.h"
#include "handlers/trace.h"
#include "junk/junk_sweep.h"
#include "resource_ids.h"

CRemoveJunk::CRemoveJunk() : bitmap_(IDB_REMOVEJUNK) { ReadJunkSettings(patterns_); }

STDMETHODIMP CRemoveJunk::Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data,
                                     HKEY /*progId*/) {
    TraceMessage("CRemoveJunk::Initialize\n");
    return GuardComCall([&] { return InitializeFolderFirst(folderList, data, &folder_, nullptr).hr; });
}

STDMETHODIMP CRemoveJunk::QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst,
                                           UINT /*idCmdLast*/, UINT /*flags*/) {
    InsertMenuString(menu, index, idCmdFirst, "Remove Junk!", bitmap_.Handle());
    return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, 1);
}

STDMETHODIMP CRemoveJunk::GetCommandString(UINT_PTR idCmd, UINT flags, UINT* /*reserved*/,
                                           CHAR* name, UINT cchMax) {
    TraceMessage("CRemoveJunk::GetCommandString\n");
    if (idCmd != 0) {
        return E_INVALIDARG;
    }
    return CopyHelpText(flags, "Remove Junk ", name, cchMax);
}

STDMETHODIMP CRemoveJunk::InvokeCommand(CMINVOKECOMMANDINFO* invocation) {
    UINT offset = 0;
    if (!CommandOffset(invocation, &offset) || offset != 0) {
        return E_INVALIDARG;
    }
    return GuardComCall([this] {
        SweepFolder();
        return S_OK;
    });
}

void CRemoveJunk::SweepFolder() {
    // Without a folder from Initialize there is nothing to sweep: an empty
    // path would name the root of the current drive.
    if (folder_.empty()) {
        return;
    }
    JunkSweep(patterns_).SweepDirectory(folder_);
}
