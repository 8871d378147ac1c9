// A data object that carries a selection as a CF_HDROP drop list, the way the
// shell hands it to a handler, and records how the handler used its medium.
#ifndef WYX_TESTS_DROP_DATA_OBJECT_H
#define WYX_TESTS_DROP_DATA_OBJECT_H

#include <windows.h>
#include <objidl.h>

#include <string>
#include <vector>

class DropDataObject final : public IDataObject {
public:
    enum class Medium {
        DropList,      // an 8-bit drop list holding the names
        WideDropList,  // a wide one, as Explorer gives it
        NoDropList,    // GetData fails: the object carries no CF_HDROP
        Unlockable,  // a global handle that GlobalLock cannot lock
    };

    // names: UTF-8; an 8-bit drop list holds them in the ANSI code page.
    explicit DropDataObject(std::vector<std::string> names, Medium medium = Medium::DropList);
    ~DropDataObject();

    int GetDataCalls() const { return getDataCalls_; }
    int MediaReleased() const { return mediaReleased_; }
    // Whether every medium was unlocked before it was released.
    bool UnlockedBeforeRelease() const { return lockedAtRelease_ == 0; }
    ULONG References() const { return refs_; }

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the test's stack

    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override;
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** out) override;
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    class MediumRelease;
    friend class MediumRelease;

    std::vector<std::string> names_;
    Medium medium_;
    ULONG refs_ = 1;
    int getDataCalls_ = 0;
    int mediaReleased_ = 0;
    int lockedAtRelease_ = 0;
};

#endif
