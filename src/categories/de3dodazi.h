// CDE3Dodazi: the "De3Dodazi" submenu on songs.  It lists the category
// directories that stand beside the "Everything" directory holding the
// selected songs; choosing one files every selected song into it by a hard
// link, and lists the links that failed in "Error creating links".
#ifndef WYX_CATEGORIES_DE3DODAZI_H
#define WYX_CATEGORIES_DE3DODAZI_H

#include <windows.h>

#include <string>
#include <vector>

#include "handlers/context_menu_handler.h"
#include "wyxExtensions.h"

class CDE3Dodazi : public ContextMenuHandler<CDE3Dodazi, IDE3Dodazi> {
public:
    CDE3Dodazi();

    static const ContractTrace kTrace;

    // Appends the categories beside the directory that holds the selection;
    // false when the category root cannot be enumerated.
    bool GetDirectories(const std::string& directory);
    bool IsCategoryDirectory(const WIN32_FIND_DATAW& entry) const;

private:
    // The selection only, whatever the folder: the songs, then their categories.
    HRESULT TakeSelection(PCIDLIST_ABSOLUTE folderList, IDataObject* data) override;
    // The submenu of the categories, and the item that opens it.
    HRESULT AddItems(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast, UINT flags) override;
    const char* HelpText(UINT_PTR offset) const override;
    HRESULT RunOffset(UINT offset, const CMINVOKECOMMANDINFO* invocation) override;

    void LinkSelectionInto(const std::string& category);

    const char* anchorName_;
    std::vector<std::string> selection_;
    std::vector<std::string> categories_;
    // How many categories the last menu offered; fewer than there are when
    // the shell's identifier range was too small for all of them.
    size_t offered_ = 0;
};

#endif
