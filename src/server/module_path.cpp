#include "server/module_path.h"

#include <windows.h>

#include "server/server_module.h"

std::string ModulePath() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(ServerModule::InstanceHandle(), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return std::string();  // cut off or failed: no path to work with
    }
    return std::string(path, length);
}

std::string ShortModulePath() {
    const std::string full = ModulePath();
    char shortPath[MAX_PATH] = {};
    DWORD length = GetShortPathNameA(full.c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return full;
    }
    return std::string(shortPath, length);
}

std::wstring Widen(const std::string& text) {
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) {
        return std::wstring();
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}
