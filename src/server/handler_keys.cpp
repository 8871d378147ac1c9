#include "server/handler_keys.h"

#include "wyxExtensions.h"

const HandlerKeys kHandlerKeys[4] = {
    {"De3Dodazi", &CLSID_DE3Dodazi, {"Winamp.File", nullptr, nullptr}},
    {"MakeDir", &CLSID_MakeDir, {"Folder", "Directory\\Background", nullptr}},
    {"ToggleReadonly", &CLSID_ToggleReadonly, {"*", nullptr, nullptr}},
    {"RemoveJunk", &CLSID_RemoveJunk, {"Folder", "Directory\\Background", nullptr}},
};
