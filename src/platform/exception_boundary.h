// The one place where C++ exceptions stop: every COM method of the handlers,
// the construction of a handler object, and every message that a dialog
// procedure hands to its dialog run inside it, so that nothing ever unwinds
// into the shell, COM or the dialog manager.
#ifndef WYX_PLATFORM_EXCEPTION_BOUNDARY_H
#define WYX_PLATFORM_EXCEPTION_BOUNDARY_H

#include <windows.h>

#include <new>

// The body's result; E_OUTOFMEMORY when it ran out of memory, E_UNEXPECTED
// for any other exception.
template <class Body>
HRESULT ExceptionBoundary(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

#endif
