// The trace hook for the native fuzz builds: does nothing, as in the DLL.
#include "platform/trace.h"

void TraceMessage(const char*, ...) {}
