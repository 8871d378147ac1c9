#include "server/server_module.h"

#include "server/class_entry.h"
#include "server/critical_section.h"
#include "wyxExtensions.h"

namespace {

struct TypeInfoSlot {
    const IID* dualInterface;
    ITypeInfo* volatile info;
};

// One cache of type information per handler class, in class-table order.
TypeInfoSlot g_typeInfos[] = {
    {&IID_IDE3Dodazi, nullptr},
    {&IID_IMakeDir, nullptr},
    {&IID_IToggleReadonly, nullptr},
    {&IID_IRemoveJunk, nullptr},
};

HINSTANCE g_instance = nullptr;
volatile LONG g_lockCount = 0;
CriticalSection g_classTableLock;
CriticalSection g_typeInfoLock;
DWORD g_dialogSlot = TLS_OUT_OF_INDEXES;

TypeInfoSlot* FindTypeInfoSlot(REFIID dualInterface) {
    for (TypeInfoSlot& slot : g_typeInfos) {
        if (IsEqualIID(dualInterface, *slot.dualInterface)) {
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace

namespace ServerModule {

void Startup(HINSTANCE instance) {
    g_instance = instance;
    g_lockCount = 0;
    g_classTableLock.Create();
    g_typeInfoLock.Create();
    g_dialogSlot = TlsAlloc();
}

void Shutdown() {
    for (ClassEntry* entry = g_classTable; entry->clsid != nullptr; ++entry) {
        if (entry->classObject != nullptr) {
            entry->classObject->Release();
            entry->classObject = nullptr;
        }
    }
    for (TypeInfoSlot& slot : g_typeInfos) {
        if (slot.info != nullptr) {
            slot.info->Release();
            slot.info = nullptr;
        }
    }
    g_typeInfoLock.Delete();
    g_classTableLock.Delete();
    if (g_dialogSlot != TLS_OUT_OF_INDEXES) {
        TlsFree(g_dialogSlot);
        g_dialogSlot = TLS_OUT_OF_INDEXES;
    }
}

void SetDialogBeingCreated(void* dialog) { TlsSetValue(g_dialogSlot, dialog); }

void* TakeDialogBeingCreated() {
    void* dialog = TlsGetValue(g_dialogSlot);
    TlsSetValue(g_dialogSlot, nullptr);
    return dialog;
}

HINSTANCE InstanceHandle() { return g_instance; }

LONG IncrementLock() { return InterlockedIncrement(&g_lockCount); }

LONG DecrementLock() { return InterlockedDecrement(&g_lockCount); }

LONG LockCount() { return g_lockCount; }

HRESULT FindClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    HRESULT hr = S_OK;
    for (ClassEntry* entry = g_classTable; entry->clsid != nullptr; ++entry) {
        if (!IsEqualCLSID(clsid, *entry->clsid)) {
            continue;
        }
        if (entry->classObject == nullptr) {
            CriticalSectionGuard guard(g_classTableLock);
            if (entry->classObject == nullptr) {
                void* created = nullptr;
                hr = entry->createClassObject(entry->createInstance, IID_IUnknown, &created);
                entry->classObject = static_cast<IUnknown*>(created);
            }
        }
        if (entry->classObject != nullptr) {
            hr = entry->classObject->QueryInterface(riid, object);
        }
        break;
    }
    if (*object == nullptr && hr == S_OK) {
        hr = CLASS_E_CLASSNOTAVAILABLE;
    }
    return hr;
}

HRESULT GetTypeInfo(REFIID dualInterface, LCID locale, ITypeInfo** info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    TypeInfoSlot* slot = FindTypeInfoSlot(dualInterface);
    if (slot == nullptr) {
        return E_INVALIDARG;
    }
    ITypeInfo* cached = slot->info;
    if (cached == nullptr) {
        CriticalSectionGuard guard(g_typeInfoLock);
        cached = slot->info;
        if (cached == nullptr) {
            ITypeLib* library = nullptr;
            HRESULT hr = LoadRegTypeLib(LIBID_wyxExtensions, 1, 0, locale, &library);
            if (FAILED(hr)) {
                return hr;
            }
            hr = library->GetTypeInfoOfGuid(dualInterface, &cached);
            library->Release();
            if (FAILED(hr)) {
                return hr;
            }
            InterlockedExchangePointer(reinterpret_cast<void* volatile*>(&slot->info), cached);
        }
    }
    cached->AddRef();
    *info = cached;
    return S_OK;
}

}  // namespace ServerModule
