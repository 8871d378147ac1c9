#include "support/handler_classes.h"

#include "wyxExtensions.h"

const HandlerClass kHandlerClasses[4] = {
    {"De3Dodazi", &CLSID_DE3Dodazi, &IID_IDE3Dodazi, 1},
    {"MakeDir", &CLSID_MakeDir, &IID_IMakeDir, 1},
    {"ToggleReadonly", &CLSID_ToggleReadonly, &IID_IToggleReadonly, 2},
    {"RemoveJunk", &CLSID_RemoveJunk, &IID_IRemoveJunk, 1},
};
