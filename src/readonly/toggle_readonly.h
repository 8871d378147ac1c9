// CToggleReadonly: "RO!" and "RW!" on items of every file type, setting or
// clearing the read-only attribute of every selected item.
#ifndef WYX_READONLY_TOGGLE_READONLY_H
#define WYX_READONLY_TOGGLE_READONLY_H

#include <windows.h>

#include <string>
#include <vector>

#include "handlers/context_menu_handler.h"
#include "handlers/menu_bitmap.h"
#include "wyxExtensions.h"

class CToggleReadonly : public ContextMenuHandler<CToggleReadonly, IToggleReadonly> {
public:
    CToggleReadonly();

    // IShellExtInit
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data, HKEY progId) override;

    // IContextMenu
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast,
                                  UINT flags) override;
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* invocation) override;
    STDMETHODIMP GetCommandString(UINT_PTR idCmd, UINT flags, UINT* reserved, CHAR* name,
                                  UINT cchMax) override;

    static void MakeReadonly(const char* path);
    static void MakeReadWrite(const char* path);

private:
    std::vector<std::string> selection_;
    char folder_[MAX_PATH] = {};
    MenuBitmap readonlyBitmap_;
    MenuBitmap readWriteBitmap_;
};

#endif
