// The classes of the benchmarks' baseline DLL, null_handler.DLL: a handler
// that does nothing, and for each handler of wyxExtensions.DLL one of the
// same shape that makes only the platform calls that handler has to make.
#ifndef WYX_BENCHMARKS_BASELINE_CLASSES_H
#define WYX_BENCHMARKS_BASELINE_CLASSES_H

#include <windows.h>

// {5F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9}
const CLSID kNullHandler = {0x5F1E2D3C, 0x4B5A, 0x4978, {0x86, 0x95, 0xA4, 0xB3, 0xC2, 0xD1, 0xE0, 0xF9}};

// The platform calls of one handler; the last byte of the class identifier
// tells them apart: {5F1E2D3C-4B5A-4978-8695-A4B3C2D1E0Fn}.
enum class PlatformCalls : BYTE { De3Dodazi = 0, MakeDir = 1, ToggleReadonly = 2, RemoveJunk = 3 };

inline CLSID PlatformCallsHandler(PlatformCalls calls) {
    CLSID clsid = kNullHandler;
    clsid.Data4[7] = static_cast<BYTE>(0xF0 + static_cast<BYTE>(calls));
    return clsid;
}

#endif
