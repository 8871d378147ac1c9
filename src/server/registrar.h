// The platform's registrar component, which runs the registry scripts of the
// classes, and the running of one script through it.
#ifndef WYX_SERVER_REGISTRAR_H
#define WYX_SERVER_REGISTRAR_H

#include <windows.h>

#include <string>
#include <vector>

// {44EC053A-400F-11D0-9DCD-00A0C90391D3}
extern const CLSID CLSID_Registrar;
// {44EC053B-400F-11D0-9DCD-00A0C90391D3}
extern const IID IID_IRegistrar;

// The registrar's interface, in the documented order of its methods.
struct IRegistrar : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddReplacement(LPCOLESTR key, LPCOLESTR item) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearReplacements() = 0;
    virtual HRESULT STDMETHODCALLTYPE ResourceRegisterSz(LPCOLESTR resourceFile, LPCOLESTR id,
                                                         LPCOLESTR type) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResourceUnregisterSz(LPCOLESTR resourceFile, LPCOLESTR id,
                                                           LPCOLESTR type) = 0;
    virtual HRESULT STDMETHODCALLTYPE FileRegister(LPCOLESTR fileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE FileUnregister(LPCOLESTR fileName) = 0;
    virtual HRESULT STDMETHODCALLTYPE StringRegister(LPCOLESTR data) = 0;
    virtual HRESULT STDMETHODCALLTYPE StringUnregister(LPCOLESTR data) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResourceRegister(LPCOLESTR resourceFile, UINT id,
                                                       LPCOLESTR type) = 0;
    virtual HRESULT STDMETHODCALLTYPE ResourceUnregister(LPCOLESTR resourceFile, UINT id,
                                                         LPCOLESTR type) = 0;
};

// Runs the REGISTRY script resource of the module through the registrar, to
// register or to unregister.  The registrar's result.
HRESULT RunRegistryScript(UINT script, bool registering);

// The keys below HKEY_CLASSES_ROOT that the module's scripts mark NoRemove,
// each once, a key before those below it.
std::vector<std::string> KeptClassesKeys();

// A class's own step after its script has registered it (a feature's
// defaults, say).
typedef void (*RegistrationExtra)();

// The registration routine of a class-table row: the script, and when it
// registered, the row's extra step.
template <UINT Script, RegistrationExtra Extra = nullptr>
HRESULT UpdateClassRegistry(BOOL registering) {
    const HRESULT hr = RunRegistryScript(Script, registering != FALSE);
    if constexpr (Extra != nullptr) {
        if (SUCCEEDED(hr) && registering) {
            Extra();
        }
    }
    return hr;
}

#endif
