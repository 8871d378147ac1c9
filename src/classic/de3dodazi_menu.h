// CDE3Dodazi: the "De3Dodazi" submenu in the classic menu of songs, one item
// per category; choosing one files every selected song into it.
#ifndef WYX_CLASSIC_DE3DODAZI_MENU_H
#define WYX_CLASSIC_DE3DODAZI_MENU_H

#include <windows.h>

#include <string>
#include <vector>

#include "classic/context_menu_handler.h"
#include "wyxExtensions.h"

class CDE3Dodazi : public ContextMenuHandler<CDE3Dodazi, IDE3Dodazi> {
public:
    static const ContractTrace kTrace;

private:
    // The selection only, whatever the folder: the songs, then their categories.
    HRESULT TakeSelection(PCIDLIST_ABSOLUTE folderList, IDataObject* data) override;
    // The submenu of the categories, and the item that opens it.
    HRESULT AddItems(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast, UINT flags) override;
    const char* HelpText(UINT_PTR offset) const override;
    HRESULT RunOffset(UINT offset, const CMINVOKECOMMANDINFO* invocation) override;

    std::vector<std::string> selection_;
    std::vector<std::string> categories_;
    // How many categories the last menu offered; fewer than there are when
    // the shell's identifier range was too small for all of them.
    size_t offered_ = 0;
};

#endif
