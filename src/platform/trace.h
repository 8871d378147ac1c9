// The trace hook of the handlers.  Each trace point passes a format string in
// the manner of wsprintfA and its arguments.  In the shipped build it does
// nothing; a build with WYX_TRACE defined sends the text to the debugger.
// Names and paths are passed as the handlers hold them, in UTF-8.
#ifndef WYX_PLATFORM_TRACE_H
#define WYX_PLATFORM_TRACE_H

void TraceMessage(const char* format, ...);

#endif
