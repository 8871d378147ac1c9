// The exports of the in-process server.
#include <windows.h>

#include "server/server_module.h"

STDAPI DllCanUnloadNow() { return ServerModule::LockCount() == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
    return ServerModule::FindClassObject(clsid, riid, object);
}

// DllRegisterServer and DllUnregisterServer: registration.cpp.
