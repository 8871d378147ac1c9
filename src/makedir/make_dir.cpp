#include "makedir/make_dir.h"

#include "handlers/com_guard.h"
#include "handlers/command_offset.h"
#include "handlers/folder_first.h"
#include "handlers/help_text.h"
#include "handlers/trace.h"
#include "makedir/make_dir_dialog.h"
#include "resource_ids.h"

namespace {

// The trace point comes before the bitmap is loaded.
UINT TraceConstruction() {
    TraceMessage("CMakeDir ctor\n");
    return IDB_MAKEDIR;
}

}  // namespace

CMakeDir::CMakeDir() : bitmap_(TraceConstruction()) {}

STDMETHODIMP CMakeDir::Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data, HKEY /*progId*/) {
    return GuardComCall([&] { return InitializeFolderFirst(folderList, data, &folder_, nullptr).hr; });
}

STDMETHODIMP CMakeDir::QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst,
                                        UINT /*idCmdLast*/, UINT /*flags*/) {
    InsertMenuString(menu, index, idCmdFirst, "Make Directory!", bitmap_.Handle());
    return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, 1);
}

STDMETHODIMP CMakeDir::GetCommandString(UINT_PTR idCmd, UINT flags, UINT* /*reserved*/,
                                        CHAR* name, UINT cchMax) {
    if (idCmd != 0) {
        return E_INVALIDARG;
    }
    return CopyHelpText(flags, "Make a directory", name, cchMax);
}

STDMETHODIMP CMakeDir::InvokeCommand(CMINVOKECOMMANDINFO* invocation) {
    UINT offset = 0;
    if (!CommandOffset(invocation, &offset) || offset != 0) {
        return E_INVALIDARG;
    }
    return GuardComCall([&] {
        CMakeDirDlg dialog(folder_, invocation);
        dialog.DoModal(GetActiveWindow(), 0);
        return S_OK;
    });
}
