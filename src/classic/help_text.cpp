#include "classic/help_text.h"

#include <shlobj.h>

HRESULT CopyHelpText(UINT flags, const char* text, char* name, UINT cchMax) {
    if ((flags & GCS_HELPTEXTA) == 0) {
        return E_INVALIDARG;
    }
    if (name == nullptr) {
        return E_POINTER;
    }
    if (cchMax == 0) {
        return S_OK;  // room for nothing, not even the terminating zero
    }
    if (flags & GCS_UNICODE) {
        WCHAR wide[128];
        if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, ARRAYSIZE(wide)) == 0) {
            return E_FAIL;
        }
        lstrcpynW(reinterpret_cast<WCHAR*>(name), wide, static_cast<int>(cchMax));
    } else {
        lstrcpynA(name, text, static_cast<int>(cchMax));
    }
    return S_OK;
}
