// The module's own file name, in the forms registration needs, as UTF-8
// (wide_text.h turns it back into the platform's wide text whole).
#ifndef WYX_PLATFORM_MODULE_PATH_H
#define WYX_PLATFORM_MODULE_PATH_H

#include <string>

// The full path of the module (GetModuleFileNameW).
std::string ModulePath();
// Its short (8.3) form; the full path when no short form can be had.
std::string ShortModulePath();

#endif
