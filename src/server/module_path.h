// The module's own file name, in the forms registration needs.
#ifndef WYX_SERVER_MODULE_PATH_H
#define WYX_SERVER_MODULE_PATH_H

#include <string>

// The full path of the module (GetModuleFileNameA).
std::string ModulePath();
// Its short (8.3) form; the full path when no short form can be had.
std::string ShortModulePath();
// 8-bit text of the ANSI code page as UTF-16.
std::wstring Widen(const std::string& text);

#endif
