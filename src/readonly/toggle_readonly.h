// CToggleReadonly: "RO!" and "RW!" on items of every file type, setting or
// clearing the read-only attribute of every selected item.
#ifndef WYX_READONLY_TOGGLE_READONLY_H
#define WYX_READONLY_TOGGLE_READONLY_H

#include <windows.h>

#include <string>
#include <vector>

#include "handlers/context_menu_handler.h"
#include "handlers/menu_bitmap.h"
#include "wyxExtensions.h"

class CToggleReadonly : public ContextMenuHandler<CToggleReadonly, IToggleReadonly> {
public:
    CToggleReadonly();

    WYX_CONTEXT_MENU_HANDLER_METHODS

    static void MakeReadonly(const std::string& path);
    static void MakeReadWrite(const std::string& path);

private:
    std::vector<std::string> selection_;  // UTF-8, as every name the handlers hold
    std::string folder_;
    MenuBitmap readonlyBitmap_;
    MenuBitmap readWriteBitmap_;
};

#endif
