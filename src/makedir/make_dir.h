// "Make Directory!": the dialog that asks for a name and makes a new
// directory of that name in a folder.
#ifndef WYX_MAKEDIR_MAKE_DIR_H
#define WYX_MAKEDIR_MAKE_DIR_H

#include <windows.h>

#include <string>

#include "resource_ids.h"
#include "shell/menu_command.h"

inline constexpr MenuCommand kMakeDirCommands[] = {
    {"Make Directory!", "Make a directory", IDB_MAKEDIR, IDI_MAKEDIR},
};

// Shows the dialog for folder (UTF-8, never empty), modal to owner (null:
// none), centred on centreOn where that is shown (else on its owner or the
// work area), and returns once it is closed.
void MakeDirectory(const std::string& folder, HWND owner, HWND centreOn);

#endif
