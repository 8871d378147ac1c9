// CRemoveJunk: "Remove Junk!" in the classic menu of folders and folder
// backgrounds.
#ifndef WYX_CLASSIC_REMOVE_JUNK_MENU_H
#define WYX_CLASSIC_REMOVE_JUNK_MENU_H

#include <windows.h>

#include <string>

#include "classic/folder_menu_handler.h"
#include "junk/remove_junk.h"
#include "wyxExtensions.h"

class CRemoveJunk : public FolderMenuHandler<CRemoveJunk, IRemoveJunk, kRemoveJunkCommands> {
public:
    CRemoveJunk();  // reads the patterns, once the bitmap is loaded

    static const ContractTrace kTrace;

private:
    void RunInFolder(UINT offset, const std::string& folder, const CMINVOKECOMMANDINFO* invocation) override;

    JunkPatterns patterns_;  // read once, when the object is made
};

#endif
