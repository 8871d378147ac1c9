// Keeps C++ exceptions from crossing a COM method: the body's result, or
// E_OUTOFMEMORY when it ran out of memory.
#ifndef WYX_HANDLERS_COM_GUARD_H
#define WYX_HANDLERS_COM_GUARD_H

#include <windows.h>

#include <new>

template <class Body>
HRESULT GuardComCall(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

#endif
