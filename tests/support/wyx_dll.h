// Reaches the built DLL as the shell does: LoadLibrary of its path and its
// exports.
#ifndef WYX_TESTS_WYX_DLL_H
#define WYX_TESTS_WYX_DLL_H

#include <windows.h>
#include <oleauto.h>
#include <shlobj.h>

#include <string>

#include "platform/com_ptr.h"

namespace wyx {

// The type library's platform: the tests run in processes of the DLL's own.
const SYSKIND kPlatform = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

// The Windows path of a path of this machine (Wine's drive Z:).
std::string WindowsPath(std::string unixPath);

// The DLL's Windows path.
std::string DllPath();

// Loads the DLL once per process and keeps it loaded.
HMODULE Dll();

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);
HRESULT CanUnloadNow();

// A new handler of clsid through its class object, asked for T.
template <class T>
ComPtr<T> CreateHandler(REFCLSID clsid) {
    ComPtr<IClassFactory> factory;
    ComPtr<T> handler;
    if (SUCCEEDED(GetClassObject(clsid, IID_IClassFactory, factory.PutVoid()))) {
        factory->CreateInstance(nullptr, __uuidof(T), handler.PutVoid());
    }
    return handler;
}

}  // namespace wyx

#endif
