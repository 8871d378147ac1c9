// Where the shell finds each handler class: its name and the file types
// under whose ShellEx\ContextMenuHandlers key the registry scripts put it.
#ifndef WYX_SERVER_HANDLER_KEYS_H
#define WYX_SERVER_HANDLER_KEYS_H

#include <windows.h>

struct HandlerKeys {
    const char* name;  // the handler key's name, and the class's
    const CLSID* clsid;
    const char* types[3];  // below HKEY_CLASSES_ROOT; null ends them
};

// In the order of the class table.
extern const HandlerKeys kHandlerKeys[4];

#endif
