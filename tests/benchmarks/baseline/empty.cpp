// The baseline of the DLL-load benchmark: a DLL that serves no class, built
// and linked like wyxExtensions.DLL.
#include <windows.h>

STDAPI DllCanUnloadNow() { return S_OK; }

STDAPI DllGetClassObject(REFCLSID, REFIID, LPVOID* object) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}
