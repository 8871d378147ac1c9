// Recognises the dialog windows that this process shows.
#ifndef WYX_TESTS_OWN_DIALOGS_H
#define WYX_TESTS_OWN_DIALOGS_H

#include <windows.h>

// A visible top-level dialog (class #32770) of this process.
inline bool IsOwnVisibleDialog(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    return process == GetCurrentProcessId() && lstrcmpA(className, "#32770") == 0 &&
           IsWindowVisible(window);
}

#endif
