#include "platform/trace.h"

#include <windows.h>

#include <stdarg.h>

#include "platform/wide_text.h"

void TraceMessage(const char* format, ...) {
#if defined(WYX_TRACE)
    char text[1024];  // wvsprintfA writes at most 1024 characters
    va_list args;
    va_start(args, format);
    wvsprintfA(text, format, args);
    va_end(args);
    // The names in the text are UTF-8, as the handlers hold them.
    OutputDebugStringW(Wide(text).c_str());
#else
    (void)format;
#endif
}
