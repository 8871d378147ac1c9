#include "server/server_module.h"

#include "platform/com_ptr.h"
#include "platform/critical_section.h"
#include "platform/module.h"
#include "server/class_entry.h"
#include "wyxExtensions.h"

namespace {

struct TypeInfoSlot {
    IID dualInterface;
    ITypeInfo* volatile info;
};

// The type information loaded so far, one slot per dual interface asked
// for; slots are filled under the type-information lock and never emptied
// before Shutdown.
const int kTypeInfoSlots = 16;
TypeInfoSlot g_typeInfos[kTypeInfoSlots] = {};
volatile LONG g_typeInfosUsed = 0;

ClassEntry* g_table = nullptr;
volatile LONG g_lockCount = 0;
CriticalSection g_classTableLock;
CriticalSection g_typeInfoLock;

TypeInfoSlot* FindTypeInfoSlot(REFIID dualInterface) {
    for (LONG i = 0; i < g_typeInfosUsed; ++i) {
        if (IsEqualIID(dualInterface, g_typeInfos[i].dualInterface)) {
            return &g_typeInfos[i];
        }
    }
    return nullptr;
}

}  // namespace

namespace ServerModule {

void Startup(HINSTANCE instance, ClassEntry* table) {
    Module::Startup(instance);
    g_table = table;
    g_lockCount = 0;
    g_classTableLock.Create();
    g_typeInfoLock.Create();
}

void Shutdown(bool processEnding) {
    if (processEnding) {
        // The process is going: the DLLs that the cached objects live in
        // may be gone already, and the system frees everything anyway.
        return;
    }
    for (ClassEntry* entry = g_table; entry != nullptr && entry->clsid != nullptr; ++entry) {
        if (entry->classObject != nullptr) {
            entry->classObject->Release();
            entry->classObject = nullptr;
        }
    }
    for (LONG i = 0; i < g_typeInfosUsed; ++i) {
        if (g_typeInfos[i].info != nullptr) {
            g_typeInfos[i].info->Release();
            g_typeInfos[i].info = nullptr;
        }
    }
    g_typeInfosUsed = 0;
    g_typeInfoLock.Delete();
    g_classTableLock.Delete();
    Module::Shutdown();
}

LONG IncrementLock() { return InterlockedIncrement(&g_lockCount); }

LONG DecrementLock() { return InterlockedDecrement(&g_lockCount); }

LONG LockCount() { return g_lockCount; }

HRESULT FindClassObject(REFCLSID clsid, REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    HRESULT hr = S_OK;
    for (ClassEntry* entry = g_table; entry != nullptr && entry->clsid != nullptr; ++entry) {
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
    ITypeInfo* cached = slot != nullptr ? slot->info : nullptr;
    if (cached == nullptr) {
        CriticalSectionGuard guard(g_typeInfoLock);
        slot = FindTypeInfoSlot(dualInterface);
        cached = slot != nullptr ? slot->info : nullptr;
        if (cached == nullptr) {
            if (slot == nullptr) {
                if (g_typeInfosUsed == kTypeInfoSlots) {
                    return E_OUTOFMEMORY;
                }
                slot = &g_typeInfos[g_typeInfosUsed];
                slot->dualInterface = dualInterface;
                slot->info = nullptr;
                InterlockedIncrement(&g_typeInfosUsed);  // the slot is ready before it is seen
            }
            ComPtr<ITypeLib> library;
            HRESULT hr = LoadRegTypeLib(LIBID_wyxExtensions, 1, 0, locale, library.Put());
            if (FAILED(hr)) {
                return hr;
            }
            hr = library->GetTypeInfoOfGuid(dualInterface, &cached);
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
