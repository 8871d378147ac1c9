// The shape that every context-menu handler shares: its own dual interface
// (which is also its IDispatch and its identity), IShellExtInit and
// IContextMenu.  IUnknown is left to the object wrappers of the server.
#ifndef WYX_HANDLERS_CONTEXT_MENU_HANDLER_H
#define WYX_HANDLERS_CONTEXT_MENU_HANDLER_H

#include <windows.h>
#include <shlobj.h>

#include "server/com_object.h"
#include "server/server_module.h"

// Declares, in a handler class, the IShellExtInit and IContextMenu methods
// that every handler implements.
#define WYX_CONTEXT_MENU_HANDLER_METHODS                                                           \
    STDMETHODIMP Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data, HKEY progId) override; \
    STDMETHODIMP QueryContextMenu(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast,          \
                                  UINT flags) override;                                             \
    STDMETHODIMP InvokeCommand(CMINVOKECOMMANDINFO* invocation) override;                           \
    STDMETHODIMP GetCommandString(UINT_PTR idCmd, UINT flags, UINT* reserved, CHAR* name,           \
                                  UINT cchMax) override;

template <class T, class Dual>
class ContextMenuHandler : public Dual, public IShellExtInit, public IContextMenu {
public:
    static const InterfaceEntry kInterfaces[];

    // IDispatch, answered from the type information of the dual interface.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 1;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT /*index*/, LCID locale, ITypeInfo** info) override {
        return ServerModule::GetTypeInfo(__uuidof(Dual), locale, info);
    }
    STDMETHODIMP GetIDsOfNames(REFIID /*riid*/, LPOLESTR* names, UINT count, LCID locale,
                               DISPID* ids) override {
        ITypeInfo* info = nullptr;
        HRESULT hr = ServerModule::GetTypeInfo(__uuidof(Dual), locale, &info);
        if (SUCCEEDED(hr)) {
            hr = info->GetIDsOfNames(names, count, ids);
            info->Release();
        }
        return hr;
    }
    STDMETHODIMP Invoke(DISPID member, REFIID /*riid*/, LCID locale, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override {
        ITypeInfo* info = nullptr;
        HRESULT hr = ServerModule::GetTypeInfo(__uuidof(Dual), locale, &info);
        if (SUCCEEDED(hr)) {
            hr = info->Invoke(static_cast<Dual*>(this), member, flags, params, result, exception,
                              badArgument);
            info->Release();
        }
        return hr;
    }

protected:
    ContextMenuHandler() = default;
    ~ContextMenuHandler() = default;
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
