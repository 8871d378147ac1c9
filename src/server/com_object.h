// The COM object layer of the server: interface tables, and the plain and
// aggregated objects that wrap a handler class and count it against the
// module's lock count.
//
// A handler class T derives from its interfaces, leaves IUnknown to these
// wrappers and lists its interfaces in a table:
//     static const InterfaceEntry kInterfaces[];
#ifndef WYX_SERVER_COM_OBJECT_H
#define WYX_SERVER_COM_OBJECT_H

#include <windows.h>

#include <new>

#include "platform/exception_boundary.h"
#include "server/server_module.h"

// One interface an object answers: its IID and how to reach it from the object.
struct InterfaceEntry {
    const IID* iid;                          // null ends the table
    IUnknown* (*cast)(void* object);
};

template <class T, class Interface>
IUnknown* InterfaceCast(void* object) {
    return static_cast<Interface*>(static_cast<T*>(object));
}

// Answers riid from the table, in table order, adding one reference.
inline HRESULT QueryInterfaceFromTable(void* object, const InterfaceEntry* table, REFIID riid,
                                       void** result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    for (const InterfaceEntry* entry = table; entry->iid != nullptr; ++entry) {
        if (IsEqualIID(riid, *entry->iid)) {
            IUnknown* unknown = entry->cast(object);
            unknown->AddRef();
            *result = unknown;
            return S_OK;
        }
    }
    *result = nullptr;
    return E_NOINTERFACE;
}

// A handler object on its own.  The reference count is a plain integer: the
// handlers are apartment-threaded.
template <class T>
class ComObject final : public T {
public:
    template <class... Args>
    explicit ComObject(Args... args) : T(args...) {
        ServerModule::IncrementLock();
    }
    ~ComObject() { ServerModule::DecrementLock(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        return QueryInterfaceFromTable(static_cast<T*>(this), T::kInterfaces, riid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG refs = --refs_;
        if (refs == 0) {
            refs_ = 1;  // shields the destruction from a re-entrant Release
            delete this;
        }
        return refs;
    }

private:
    ULONG refs_ = 0;
};

// The handler part of an aggregated object: its interfaces count on, and ask
// first, the outer object.
template <class T>
class ContainedObject final : public T {
public:
    ContainedObject(IUnknown* outer, IUnknown* aggregate) : outer_(outer), aggregate_(aggregate) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        HRESULT hr = outer_->QueryInterface(riid, object);
        if (FAILED(hr) && outer_ != aggregate_) {
            hr = InternalQueryInterface(riid, object);
        }
        return hr;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return outer_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return outer_->Release(); }

    HRESULT InternalQueryInterface(REFIID riid, void** object) {
        return QueryInterfaceFromTable(static_cast<T*>(this), T::kInterfaces, riid, object);
    }

private:
    IUnknown* outer_;
    IUnknown* aggregate_;
};

// An aggregated handler object: this is its private, non-delegating IUnknown.
template <class T>
class AggregatedObject final : public IUnknown {
public:
    explicit AggregatedObject(IUnknown* outer) : contained_(outer, this) {
        ServerModule::IncrementLock();
    }
    ~AggregatedObject() { ServerModule::DecrementLock(); }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(riid, IID_IUnknown)) {
            AddRef();
            *object = static_cast<IUnknown*>(this);
            return S_OK;
        }
        return contained_.InternalQueryInterface(riid, object);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG refs = --refs_;
        if (refs == 0) {
            refs_ = 1;
            delete this;
        }
        return refs;
    }

private:
    ULONG refs_ = 0;
    ContainedObject<T> contained_;
};

// Makes one object of type Object, asks it for riid, and destroys it again
// when it does not answer (its count is still 0 then).
template <class Object, class... Args>
HRESULT CreateAndQuery(REFIID riid, void** object, Args... args) {
    Object* created = nullptr;
    // The handler's own construction (its settings, its lists) may run out
    // of memory: nothing unwinds into the caller.
    HRESULT hr = ExceptionBoundary([&] {
        created = new (std::nothrow) Object(args...);
        return created != nullptr ? S_OK : E_OUTOFMEMORY;
    });
    if (FAILED(hr)) {
        return hr;
    }
    hr = created->QueryInterface(riid, object);
    if (FAILED(hr)) {
        delete created;
    }
    return hr;
}

// The instance creator of handler class T.
template <class T>
HRESULT CreateHandlerInstance(IUnknown* outer, REFIID riid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (outer == nullptr) {
        return CreateAndQuery<ComObject<T>>(riid, object);
    }
    return CreateAndQuery<AggregatedObject<T>>(riid, object, outer);
}

#endif
