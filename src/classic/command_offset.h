// The command a handler's InvokeCommand is asked to run.
#ifndef WYX_CLASSIC_COMMAND_OFFSET_H
#define WYX_CLASSIC_COMMAND_OFFSET_H

#include <windows.h>
#include <shlobj.h>

// The command offset in lpVerb; false when there is no invocation or the
// shell passed a verb string (its high word is not zero).
inline bool CommandOffset(const CMINVOKECOMMANDINFO* invocation, UINT* offset) {
    if (invocation == nullptr) {
        return false;
    }
    const UINT_PTR verb = reinterpret_cast<UINT_PTR>(invocation->lpVerb);
    *offset = LOWORD(verb);
    return HIWORD(verb) == 0;
}

#endif
