// The server's classes, in the order in which class objects are looked up
// and registry scripts are run.
#include "server/class_entry.h"
#include "server/class_factory.h"
#include "server/com_object.h"
#include "server/registrar.h"
#include "categories/de3dodazi.h"
#include "junk/remove_junk.h"
#include "makedir/make_dir.h"
#include "readonly/toggle_readonly.h"
#include "resource_ids.h"
#include "wyxExtensions.h"

ClassEntry g_classTable[] = {
    {&CLSID_DE3Dodazi, &UpdateClassRegistry<IDR_DE3DODAZI>, &CClassFactory::Create, &CreateHandlerInstance<CDE3Dodazi>,
     nullptr},
    {&CLSID_MakeDir, &UpdateClassRegistry<IDR_MAKEDIR>, &CClassFactory::Create, &CreateHandlerInstance<CMakeDir>, nullptr},
    {&CLSID_ToggleReadonly, &UpdateClassRegistry<IDR_TOGGLEREADONLY>, &CClassFactory::Create,
     &CreateHandlerInstance<CToggleReadonly>, nullptr},
    {&CLSID_RemoveJunk, &UpdateClassRegistry<IDR_REMOVEJUNK>, &CClassFactory::Create, &CreateHandlerInstance<CRemoveJunk>,
     nullptr},
    {nullptr, 0, nullptr, nullptr, nullptr},
};
