// Calls of the shell on a handler, spelled out once for the tests.
#ifndef WYX_TESTS_HANDLER_CALLS_H
#define WYX_TESTS_HANDLER_CALLS_H

#include <windows.h>
#include <shlobj.h>

#include "support/com_ptr.h"

// InvokeCommand with a command offset, as the shell passes a chosen item.
inline HRESULT InvokeOffset(IContextMenu* menu, UINT offset) {
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = SW_SHOWNORMAL;
    return menu->InvokeCommand(&info);
}

// InvokeCommand with a verb string.
inline HRESULT InvokeVerb(IContextMenu* menu, const char* verb) {
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.lpVerb = verb;
    info.nShow = SW_SHOWNORMAL;
    return menu->InvokeCommand(&info);
}

template <class T, class U>
ComPtr<T> Query(const ComPtr<U>& object) {
    ComPtr<T> result;
    if (object) {
        object.As(&result);
    }
    return result;
}

#endif
