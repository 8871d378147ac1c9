// The server's classes, in the order in which class objects are looked up
// and registry steps are run: the four handlers of the classic menu, then
// the commands of Windows 11's menu (registered by their package, not here).
#include "server/class_entry.h"
#include "server/class_factory.h"
#include "server/com_object.h"
#include "server/registrar.h"
#include "classic/de3dodazi_menu.h"
#include "classic/make_dir_menu.h"
#include "classic/remove_junk_menu.h"
#include "classic/toggle_readonly_menu.h"
#include "command/de3dodazi_command.h"
#include "command/make_dir_command.h"
#include "command/remove_junk_command.h"
#include "command/toggle_readonly_command.h"
#include "junk/junk_settings.h"
#include "resource_ids.h"
#include "wyxExtensions.h"

ClassEntry g_classTable[] = {
    {&CLSID_DE3Dodazi, &UpdateClassRegistry<IDR_DE3DODAZI>, &CClassFactory::Create, &CreateHandlerInstance<CDE3Dodazi>,
     nullptr},
    {&CLSID_MakeDir, &UpdateClassRegistry<IDR_MAKEDIR>, &CClassFactory::Create, &CreateHandlerInstance<CMakeDir>, nullptr},
    {&CLSID_ToggleReadonly, &UpdateClassRegistry<IDR_TOGGLEREADONLY>, &CClassFactory::Create,
     &CreateHandlerInstance<CToggleReadonly>, nullptr},
    {&CLSID_RemoveJunk, &UpdateClassRegistry<IDR_REMOVEJUNK, &WriteJunkDefaults>, &CClassFactory::Create,
     &CreateHandlerInstance<CRemoveJunk>, nullptr},
    {&CLSID_DE3DodaziCommand, nullptr, &CClassFactory::Create, &CreateHandlerInstance<CDE3DodaziCommand>, nullptr},
    {&CLSID_MakeDirCommand, nullptr, &CClassFactory::Create, &CreateHandlerInstance<CMakeDirCommand>, nullptr},
    {&CLSID_ToggleReadonlyCommand, nullptr, &CClassFactory::Create, &CreateHandlerInstance<CToggleReadonlyCommand>,
     nullptr},
    {&CLSID_RemoveJunkCommand, nullptr, &CClassFactory::Create, &CreateHandlerInstance<CRemoveJunkCommand>, nullptr},
    {nullptr, 0, nullptr, nullptr, nullptr},
};
