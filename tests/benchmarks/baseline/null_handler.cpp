// The baselines of the menu-latency benchmark, in a DLL of their own built
// and loaded like wyxExtensions.DLL: a context-menu handler that does
// nothing, and for each of the DLL's handlers one of the same shape that
// makes exactly the platform calls that handler has to make (platform_calls.h).
#include <windows.h>
#include <shlobj.h>

#include <new>

#include "baseline_classes.h"
#include "platform_calls.h"

namespace {

volatile LONG g_locks = 0;
HINSTANCE g_instance = nullptr;

class BaselineHandler final : public IShellExtInit, public IContextMenu {
public:
    // calls: null for the handler that does nothing.
    explicit BaselineHandler(const PlatformCallsKind* calls) : calls_(calls, g_instance) {
        InterlockedIncrement(&g_locks);
    }
    ~BaselineHandler() { InterlockedDecrement(&g_locks); }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IShellExtInit)) {
            *object = static_cast<IShellExtInit*>(this);
        } else if (IsEqualIID(riid, IID_IContextMenu)) {
            *object = static_cast<IContextMenu*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG refs = --refs_;
        if (refs == 0) {
            delete this;
        }
        return refs;
    }
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data, HKEY) override {
        return calls_.Initialize(folderList, data);
    }
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT, UINT) override {
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, calls_.AddItems(menu, index, idCmdFirst));
    }
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO*) override { return E_INVALIDARG; }
    STDMETHODIMP GetCommandString(UINT_PTR, UINT, UINT*, CHAR*, UINT) override { return E_INVALIDARG; }

private:
    ULONG refs_ = 0;
    PlatformCallsOf calls_;
};

class Factory final : public IClassFactory {
public:
    explicit Factory(const PlatformCallsKind* calls) : calls_(calls) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
        *object = nullptr;
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        BaselineHandler* handler = new (std::nothrow) BaselineHandler(calls_);
        if (handler == nullptr) {
            return E_OUTOFMEMORY;
        }
        handler->AddRef();
        HRESULT hr = handler->QueryInterface(riid, object);
        handler->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        lock ? InterlockedIncrement(&g_locks) : InterlockedDecrement(&g_locks);
        return S_OK;
    }

private:
    const PlatformCallsKind* calls_;
};

Factory g_nullFactory(nullptr);
Factory g_factories[] = {
    Factory(&kPlatformCallsOf[0]),
    Factory(&kPlatformCallsOf[1]),
    Factory(&kPlatformCallsOf[2]),
    Factory(&kPlatformCallsOf[3]),
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

STDAPI DllCanUnloadNow() { return g_locks == 0 ? S_OK : S_FALSE; }

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* object) {
    if (IsEqualCLSID(clsid, kNullHandler)) {
        return g_nullFactory.QueryInterface(riid, object);
    }
    for (Factory& factory : g_factories) {
        const size_t k = static_cast<size_t>(&factory - g_factories);
        if (IsEqualCLSID(clsid, PlatformCallsHandler(kPlatformCallsOf[k].calls))) {
            return factory.QueryInterface(riid, object);
        }
    }
    *object = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}
