#include "support/wyx_dll.h"

#include <stdexcept>

namespace wyx {

std::string DllPath() {
    std::string path = "Z:" WYX_DLL_UNIX_PATH;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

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
