// What a program needs to play the shell's part for the handlers: real item
// identifier lists of folders, the data object that the shell itself makes
// for a selection, and the invocation of a chosen command.  Shared by the
// shell host and the tests.  Paths are UTF-8.
#ifndef WYX_SHELL_KIT_SHELL_ITEMS_H
#define WYX_SHELL_KIT_SHELL_ITEMS_H

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com_ptr.h"

struct IdListFree {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using IdList = std::unique_ptr<ITEMIDLIST, IdListFree>;

// The item identifier list of a file-system folder (or file); null when the
// shell cannot find it.
IdList FolderIdList(const std::string& path);

// The list of "My Computer", a virtual folder without a file-system path.
IdList VirtualFolderIdList();

// The shell's data object for items that share one parent folder, in order.
// Null when one cannot be found; *missing (if given) then names it.
ComPtr<IDataObject> ShellSelection(const std::vector<std::string>& paths, std::string* missing = nullptr);

// The shell items of paths (or of the lists given), in order, as Windows
// 11's menu hands them to a command; null when one cannot be found.
ComPtr<IShellItemArray> ShellItems(const std::vector<std::string>& paths);
ComPtr<IShellItemArray> ShellItemsOf(const std::vector<IdList>& lists);

// InvokeCommand with a command offset, as the shell passes a chosen item;
// hwnd is the invocation's window.
HRESULT InvokeOffset(IContextMenu* menu, UINT offset, HWND hwnd = nullptr);

// InvokeCommand with a verb string.
HRESULT InvokeVerb(IContextMenu* menu, const char* verb);

// Keeps COM initialised (single-threaded apartment) for a scope's length.
class ComApartment {
public:
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

#endif
