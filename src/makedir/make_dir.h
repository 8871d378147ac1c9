// CMakeDir: "Make Directory!" on folders and folder backgrounds opens the
// dialog that makes a new directory in the folder.
#ifndef WYX_MAKEDIR_MAKE_DIR_H
#define WYX_MAKEDIR_MAKE_DIR_H

#include <windows.h>

#include <string>

#include "handlers/folder_menu_handler.h"
#include "resource_ids.h"
#include "wyxExtensions.h"

inline constexpr MenuCommand kMakeDirCommands[] = {
    {"Make Directory!", "Make a directory", IDB_MAKEDIR},
};

class CMakeDir : public FolderMenuHandler<CMakeDir, IMakeDir, kMakeDirCommands> {
public:
    static const ContractTrace kTrace;

private:
    void RunInFolder(UINT offset, const std::string& folder, const CMINVOKECOMMANDINFO* invocation) override;
};

#endif
