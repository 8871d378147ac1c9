// CRemoveJunk: "Remove Junk!" on folders and folder backgrounds sweeps the
// folder's tree and hands every build by-product to the shell's delete
// operation.
#ifndef WYX_JUNK_REMOVE_JUNK_H
#define WYX_JUNK_REMOVE_JUNK_H

#include <windows.h>

#include <string>

#include "handlers/context_menu_handler.h"
#include "handlers/menu_bitmap.h"
#include "junk/junk_settings.h"
#include "wyxExtensions.h"

class CRemoveJunk : public ContextMenuHandler<CRemoveJunk, IRemoveJunk> {
public:
    CRemoveJunk();

    WYX_CONTEXT_MENU_HANDLER_METHODS

private:
    void SweepFolder();

    std::string folder_;  // UTF-8
    MenuBitmap bitmap_;
    JunkPatterns patterns_;  // read once, when the object is made
};

#endif
