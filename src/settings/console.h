// Text for the console that started the program (a program with windows has
// none of its own), or for the file or pipe that its output goes to.
#ifndef WYX_SETTINGS_CONSOLE_H
#define WYX_SETTINGS_CONSOLE_H

#include <windows.h>

#include <string>

// Writes UTF-8 text to standard output (errors: standard error): as wide
// text to a console, as UTF-8 bytes to a file or pipe.
void WriteOut(const std::string& text, DWORD which = STD_OUTPUT_HANDLE);

#endif
