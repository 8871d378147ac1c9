// The shape that every context-menu handler shares: its own dual interface
// (which is also its IDispatch and its identity), IShellExtInit and
// IContextMenu.  IUnknown is left to the object wrappers of the server.
//
// The shell's methods are answered here, each inside the one exception
// boundary: the trace points of the contract's steps, the verb check of
// InvokeCommand and the copy of a help text.  A handler class T says only
// what is its own, through the hooks below, and lists its trace points in
//     static const ContractTrace kTrace;
#ifndef WYX_CLASSIC_CONTEXT_MENU_HANDLER_H
#define WYX_CLASSIC_CONTEXT_MENU_HANDLER_H

#include <windows.h>
#include <shlobj.h>

#include "classic/command_offset.h"
#include "platform/exception_boundary.h"
#include "classic/help_text.h"
#include "platform/trace.h"
#include "server/com_object.h"
#include "server/server_module.h"

// The trace points of a handler at the contract's steps, each a format for
// TraceMessage; null where the handler has none.
struct ContractTrace {
    const char* constructed;    // when the object is made, before its bitmaps load
    const char* initialize;     // on entering Initialize
    const char* commandString;  // on entering GetCommandString, with the offset asked for (%d)
    const char* invokeCommand;  // on entering InvokeCommand, with the low word of lpVerb (%d)
};

inline void TracePoint(const char* format, int value = 0) {
    if (format != nullptr) {
        TraceMessage(format, value);
    }
}

// The success code that tells the shell how many command identifiers a menu used.
inline HRESULT IdentifiersUsed(size_t count) {
    return MAKE_HRESULT(SEVERITY_SUCCESS, FACILITY_NULL, static_cast<UINT>(count));
}

template <class T, class Dual>
class ContextMenuHandler : public Dual, public IShellExtInit, public IContextMenu {
public:
    static const InterfaceEntry kInterfaces[];

    // IDispatch, answered from the type information of the dual interface.
    STDMETHODIMP GetTypeInfoCount(UINT* count) final {
        return ExceptionBoundary([&]() -> HRESULT {
            if (count == nullptr) {
                return E_POINTER;
            }
            *count = 1;
            return S_OK;
        });
    }
    STDMETHODIMP GetTypeInfo(UINT /*index*/, LCID locale, ITypeInfo** info) final {
        return ExceptionBoundary([&] { return ServerModule::GetTypeInfo(__uuidof(Dual), locale, info); });
    }
    STDMETHODIMP GetIDsOfNames(REFIID /*riid*/, LPOLESTR* names, UINT count, LCID locale,
                               DISPID* ids) final {
        return ExceptionBoundary([&] {
            ITypeInfo* info = nullptr;
            HRESULT hr = ServerModule::GetTypeInfo(__uuidof(Dual), locale, &info);
            if (SUCCEEDED(hr)) {
                hr = info->GetIDsOfNames(names, count, ids);
                info->Release();
            }
            return hr;
        });
    }
    STDMETHODIMP Invoke(DISPID member, REFIID /*riid*/, LCID locale, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* badArgument) final {
        return ExceptionBoundary([&] {
            ITypeInfo* info = nullptr;
            HRESULT hr = ServerModule::GetTypeInfo(__uuidof(Dual), locale, &info);
            if (SUCCEEDED(hr)) {
                hr = info->Invoke(static_cast<Dual*>(this), member, flags, params, result, exception,
                                  badArgument);
                info->Release();
            }
            return hr;
        });
    }

    // IShellExtInit
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data, HKEY /*progId*/) final {
        return ExceptionBoundary([&] {
            TracePoint(T::kTrace.initialize);
            return TakeSelection(folderList, data);
        });
    }

    // IContextMenu
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast,
                                  UINT flags) final {
        return ExceptionBoundary([&] { return AddItems(menu, index, idCmdFirst, idCmdLast, flags); });
    }
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* invocation) final {
        return ExceptionBoundary([&] {
            UINT offset = 0;
            const bool isOffset = CommandOffset(invocation, &offset);
            if (invocation != nullptr) {
                TracePoint(T::kTrace.invokeCommand, static_cast<int>(offset));
            }
            return isOffset ? RunOffset(offset, invocation) : E_INVALIDARG;
        });
    }
    STDMETHODIMP GetCommandString(UINT_PTR idCmd, UINT flags, UINT* /*reserved*/, CHAR* name,
                                  UINT cchMax) final {
        return ExceptionBoundary([&] {
            TracePoint(T::kTrace.commandString, static_cast<int>(idCmd));
            const char* text = HelpText(idCmd);
            return text != nullptr ? CopyHelpText(flags, text, name, cchMax) : E_INVALIDARG;
        });
    }

protected:
    ContextMenuHandler() { TracePoint(T::kTrace.constructed); }
    ~ContextMenuHandler() = default;

private:
    // What the handler takes from the shell: its folder or its selection.
    virtual HRESULT TakeSelection(PCIDLIST_ABSOLUTE folderList, IDataObject* data) = 0;
    // Adds the handler's items; the result tells how many identifiers it used.
    virtual HRESULT AddItems(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast, UINT flags) = 0;
    // The help text of a command offset; null for an offset the handler does not have.
    virtual const char* HelpText(UINT_PTR offset) const = 0;
    // Runs the command at offset (lpVerb held no verb string): E_INVALIDARG
    // for an offset that has no command, else S_OK once it is done.
    virtual HRESULT RunOffset(UINT offset, const CMINVOKECOMMANDINFO* invocation) = 0;
};

template <class T, class Dual>
const InterfaceEntry ContextMenuHandler<T, Dual>::kInterfaces[] = {
    {&IID_IUnknown, &InterfaceCast<T, Dual>},
    {&__uuidof(Dual), &InterfaceCast<T, Dual>},
    {&IID_IDispatch, &InterfaceCast<T, Dual>},
    {&IID_IShellExtInit, &InterfaceCast<T, IShellExtInit>},
    {&IID_IContextMenu, &InterfaceCast<T, IContextMenu>},
    {nullptr, nullptr},
};

#endif
