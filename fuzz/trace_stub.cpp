// The trace hook for the native fuzz builds: does nothing, as in the DLL.
#include "handlers/trace.h"

void TraceMessage(const char*, ...) {}
