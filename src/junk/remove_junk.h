// CRemoveJunk: "Remove Junk!" on folders and folder backgrounds sweeps the
// folder's tree and hands every build by-product to the shell's delete
// operation.
#ifndef WYX_JUNK_REMOVE_JUNK_H
#define WYX_JUNK_REMOVE_JUNK_H

#include <windows.h>

#include <string>

#include "handlers/folder_menu_handler.h"
#include "junk/junk_settings.h"
#include "resource_ids.h"
#include "wyxExtensions.h"

inline constexpr MenuCommand kRemoveJunkCommands[] = {
    {"Remove Junk!", "Remove Junk ", IDB_REMOVEJUNK},
};

class CRemoveJunk : public FolderMenuHandler<CRemoveJunk, IRemoveJunk, kRemoveJunkCommands> {
public:
    CRemoveJunk();  // reads the patterns, once the bitmap is loaded

    static const ContractTrace kTrace;

private:
    void RunInFolder(UINT offset, const std::string& folder, const CMINVOKECOMMANDINFO* invocation) override;

    JunkPatterns patterns_;  // read once, when the object is made
};

#endif
