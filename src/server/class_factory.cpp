#include "server/class_factory.h"

#include "server/com_object.h"
#include "server/server_module.h"

namespace {

const InterfaceEntry kFactoryInterfaces[] = {
    {&IID_IUnknown, &InterfaceCast<CClassFactory, IClassFactory>},
    {&IID_IClassFactory, &InterfaceCast<CClassFactory, IClassFactory>},
    {nullptr, nullptr},
};

}  // namespace

CClassFactory::CClassFactory(InstanceCreator creator) : creator_(creator) { lock_.Create(); }

CClassFactory::~CClassFactory() { lock_.Delete(); }

HRESULT CClassFactory::Create(InstanceCreator creator, REFIID riid, void** object) {
    return CreateAndQuery<CClassFactory>(riid, object, creator);
}

STDMETHODIMP CClassFactory::QueryInterface(REFIID riid, void** object) {
    return QueryInterfaceFromTable(this, kFactoryInterfaces, riid, object);
}

STDMETHODIMP_(ULONG) CClassFactory::AddRef() {
    CriticalSectionGuard guard(lock_);
    LONG refs = InterlockedIncrement(&refs_);
    // The row of the class table holds the first reference; every further
    // one keeps the server loaded.
    if (refs == 2) {
        ServerModule::IncrementLock();
    }
    return static_cast<ULONG>(refs);
}

STDMETHODIMP_(ULONG) CClassFactory::Release() {
    LONG refs;
    {
        CriticalSectionGuard guard(lock_);
        refs = InterlockedDecrement(&refs_);
    }
    if (refs == 0) {
        delete this;
    } else if (refs == 1) {
        ServerModule::DecrementLock();
    }
    return static_cast<ULONG>(refs);
}

STDMETHODIMP CClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer != nullptr && !IsEqualIID(riid, IID_IUnknown)) {
        return CLASS_E_NOAGGREGATION;
    }
    return creator_(outer, riid, object);
}

STDMETHODIMP CClassFactory::LockServer(BOOL lock) {
    if (lock) {
        ServerModule::IncrementLock();
    } else {
        ServerModule::DecrementLock();
    }
    return S_OK;
}
