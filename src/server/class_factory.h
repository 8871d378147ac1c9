// The class object of one handler class.
#ifndef WYX_SERVER_CLASS_FACTORY_H
#define WYX_SERVER_CLASS_FACTORY_H

#include <windows.h>

#include "server/class_entry.h"
#include "platform/critical_section.h"

class CClassFactory final : public IClassFactory {
public:
    // The class-object creator shared by every row of the class table.
    static HRESULT Create(InstanceCreator creator, REFIID riid, void** object);

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
    STDMETHODIMP LockServer(BOOL lock) override;

    explicit CClassFactory(InstanceCreator creator);
    ~CClassFactory();

private:

    InstanceCreator creator_;
    CriticalSection lock_;
    LONG refs_ = 0;
};

#endif
