// The handlers that act in one folder: the folder-first kind of Initialize
// with the first name only (the folder of a background menu, or else the
// first selected item), and commands that run in that folder.  Without a
// folder from Initialize (it failed or never ran) a command does nothing:
// an empty path would name the root of the current drive.
#ifndef WYX_CLASSIC_FOLDER_MENU_HANDLER_H
#define WYX_CLASSIC_FOLDER_MENU_HANDLER_H

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "classic/folder_first.h"
#include "classic/menu_handler.h"

template <class T, class Dual, const auto& Commands>
class FolderMenuHandler : public MenuHandler<T, Dual, Commands> {
protected:
    FolderMenuHandler() = default;
    ~FolderMenuHandler() = default;

private:
    // What the command at offset does in folder (UTF-8, never empty).
    virtual void RunInFolder(UINT offset, const std::string& folder,
                             const CMINVOKECOMMANDINFO* invocation) = 0;

    HRESULT TakeSelection(PCIDLIST_ABSOLUTE folderList, IDataObject* data) final {
        return InitializeFolderFirst(folderList, data, &folder_, nullptr).hr;
    }
    void RunCommand(UINT offset, const CMINVOKECOMMANDINFO* invocation) final {
        if (!folder_.empty()) {
            RunInFolder(offset, folder_, invocation);
        }
    }

    std::string folder_;  // UTF-8; empty until Initialize succeeds
};

#endif
