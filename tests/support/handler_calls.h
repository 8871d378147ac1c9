// Calls of the shell on a handler, spelled out once for the tests.
#ifndef WYX_TESTS_HANDLER_CALLS_H
#define WYX_TESTS_HANDLER_CALLS_H

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/wyx_dll.h"

template <class T, class U>
ComPtr<T> Query(const ComPtr<U>& object) {
    ComPtr<T> result;
    if (object) {
        object.As(&result);
    }
    return result;
}

// A new handler of clsid, initialised with a selection of paths as Explorer
// hands it over (a wide drop list unless told otherwise); *initialized gets
// the result of Initialize.  Null when the handler cannot be made.
inline ComPtr<IContextMenu> HandlerOfSelection(
    REFCLSID clsid, const std::vector<std::string>& paths, HRESULT* initialized,
    DropDataObject::Medium medium = DropDataObject::Medium::WideDropList) {
    ComPtr<IShellExtInit> handler = wyx::CreateHandler<IShellExtInit>(clsid);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(handler);
    *initialized = E_FAIL;
    if (menu) {
        DropDataObject data(paths, medium);
        *initialized = handler->Initialize(nullptr, &data, nullptr);
    }
    return menu;
}

#endif
