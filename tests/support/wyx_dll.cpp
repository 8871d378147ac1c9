#include "support/wyx_dll.h"

#include <algorithm>
#include <stdexcept>

namespace wyx {

std::string WindowsPath(std::string unixPath) {
    std::replace(unixPath.begin(), unixPath.end(), '/', '\\');
    return "Z:" + unixPath;
}

std::string DllPath() { return WindowsPath(WYX_DLL_UNIX_PATH); }

HMODULE Dll() {
    static HMODULE module = LoadLibraryA(DllPath().c_str());
    if (module == nullptr) {
        throw std::runtime_error("cannot load " + DllPath());
    }
    return module;
}

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) {
    auto get = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void (*)()>(GetProcAddress(Dll(), "DllGetClassObject")));
    return get(clsid, riid, object);
}

HRESULT CanUnloadNow() {
    auto canUnload = reinterpret_cast<HRESULT(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(Dll(), "DllCanUnloadNow")));
    return canUnload();
}

}  // namespace wyx
