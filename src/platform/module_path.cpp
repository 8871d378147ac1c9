#include "platform/module_path.h"

#include <windows.h>

#include "platform/wide_text.h"
#include "platform/module.h"

std::string ModulePath() {
    WCHAR path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(Module::Instance(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return std::string();  // cut off or failed: no path to work with
    }
    return Utf8(path, length);
}

std::string ShortModulePath() {
    const std::string full = ModulePath();
    WCHAR shortPath[MAX_PATH] = {};
    DWORD length = GetShortPathNameW(Wide(full).c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return full;
    }
    return Utf8(shortPath, length);
}
