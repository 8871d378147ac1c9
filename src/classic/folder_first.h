// The folder-first kind of IShellExtInit::Initialize: the folder on whose
// background the menu was opened, or else the first selected item.
#ifndef WYX_CLASSIC_FOLDER_FIRST_H
#define WYX_CLASSIC_FOLDER_FIRST_H

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

struct FolderFirstResult {
    HRESULT hr;
    bool background;  // the folder came from the item identifier list
};

// Sets folder (UTF-8; empty when refused).  When selection is given and the
// selection is read, every name that can be read is appended to it, in
// drop-list order.
FolderFirstResult InitializeFolderFirst(PCIDLIST_ABSOLUTE folderList, IDataObject* data,
                                        std::string* folder, std::vector<std::string>* selection);

#endif
