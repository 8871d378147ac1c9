// The module-wide state of the server: its start-up (the instance handle is
// kept by platform/module), the lock count that decides whether it may be
// unloaded, the class table with its cached class objects, and the type
// information that IDispatch answers from.
#ifndef WYX_SERVER_SERVER_MODULE_H
#define WYX_SERVER_SERVER_MODULE_H

#include <windows.h>
#include <oaidl.h>

struct ClassEntry;

namespace ServerModule {

// table: the server's classes, whose class objects are cached until Shutdown.
void Startup(HINSTANCE instance, ClassEntry* table);
// processEnding: the process is exiting rather than unloading the DLL, and
// nothing cached is released (other DLLs may be gone already).
void Shutdown(bool processEnding);

LONG IncrementLock();
LONG DecrementLock();
LONG LockCount();

// The class object of clsid, queried for riid (DllGetClassObject).
HRESULT FindClassObject(REFCLSID clsid, REFIID riid, void** object);

// The type information of a dual interface of the registered type library,
// loaded on first use and held until Shutdown.  Adds one reference.
HRESULT GetTypeInfo(REFIID dualInterface, LCID locale, ITypeInfo** info);

}  // namespace ServerModule

#endif
