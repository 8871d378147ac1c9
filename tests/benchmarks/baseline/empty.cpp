// The baseline of the DLL-load benchmark: a DLL that serves no class, built
// and linked like wyxExtensions.DLL and importing the same system DLLs, so
// that loading it costs what loading those costs.
#include <windows.h>
#include <oleauto.h>
#include <shellapi.h>

namespace {

// One function of each system DLL that wyxExtensions.DLL imports, kept so
// that the loader resolves each DLL (none of them is called).
__attribute__((used)) const void* const kImports[] = {
    reinterpret_cast<const void*>(&LoadBitmapA),     // USER32
    reinterpret_cast<const void*>(&DeleteObject),    // GDI32
    reinterpret_cast<const void*>(&RegCloseKey),     // ADVAPI32
    reinterpret_cast<const void*>(&DragQueryFileW),  // SHELL32
    reinterpret_cast<const void*>(&CoTaskMemFree),   // ole32
    reinterpret_cast<const void*>(&SysFreeString),   // OLEAUT32
};

}  // namespace

STDAPI DllCanUnloadNow() { return S_OK; }

STDAPI DllGetClassObject(REFCLSID, REFIID, LPVOID* object) {
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}
