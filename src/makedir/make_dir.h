// CMakeDir: "Make Directory!" on folders and folder backgrounds opens the
// dialog that makes a new directory in the folder.
#ifndef WYX_MAKEDIR_MAKE_DIR_H
#define WYX_MAKEDIR_MAKE_DIR_H

#include <windows.h>

#include <string>

#include "handlers/context_menu_handler.h"
#include "handlers/menu_bitmap.h"
#include "wyxExtensions.h"

class CMakeDir : public ContextMenuHandler<CMakeDir, IMakeDir> {
public:
    CMakeDir();

    WYX_CONTEXT_MENU_HANDLER_METHODS

private:
    std::string folder_;  // UTF-8
    MenuBitmap bitmap_;
};

#endif
