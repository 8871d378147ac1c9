// Real shell items for the tests: item identifier lists of folders, and the
// data object that the shell itself makes for a selection.  Paths are UTF-8.
#ifndef WYX_TESTS_SHELL_ITEMS_H
#define WYX_TESTS_SHELL_ITEMS_H

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "support/com_ptr.h"

struct IdListFree {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using IdList = std::unique_ptr<ITEMIDLIST, IdListFree>;

// The item identifier list of a file-system folder.
IdList FolderIdList(const std::string& path);

// The list of "My Computer", a virtual folder without a file-system path.
IdList VirtualFolderIdList();

// The shell's data object for items that share one parent folder, in order.
ComPtr<IDataObject> ShellSelection(const std::vector<std::string>& paths);

// Keeps COM initialised (single-threaded apartment) for a test's length.
class ComApartment {
public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

#endif
