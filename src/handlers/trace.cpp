#include "handlers/trace.h"

#include <windows.h>

#include <stdarg.h>

void TraceMessage(const char* format, ...) {
#if defined(WYX_TRACE)
    char text[1024];  // wvsprintfA writes at most 1024 characters
    va_list args;
    va_start(args, format);
    wvsprintfA(text, format, args);
    va_end(args);
    OutputDebugStringA(text);
#else
    (void)format;
#endif
}
