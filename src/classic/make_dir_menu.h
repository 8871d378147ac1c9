// CMakeDir: "Make Directory!" in the classic menu of folders and folder
// backgrounds.
#ifndef WYX_CLASSIC_MAKE_DIR_MENU_H
#define WYX_CLASSIC_MAKE_DIR_MENU_H

#include <windows.h>

#include <string>

#include "classic/folder_menu_handler.h"
#include "makedir/make_dir.h"
#include "wyxExtensions.h"

class CMakeDir : public FolderMenuHandler<CMakeDir, IMakeDir, kMakeDirCommands> {
public:
    static const ContractTrace kTrace;

private:
    void RunInFolder(UINT offset, const std::string& folder, const CMINVOKECOMMANDINFO* invocation) override;
};

#endif
