#include "support/drop_data_object.h"

#include <shlobj.h>

#include <cstring>

// The medium's release object: ReleaseStgMedium releases it instead of
// freeing the memory, so it frees the memory itself and records the release.
class DropDataObject::MediumRelease final : public IUnknown {
public:
    MediumRelease(DropDataObject* owner, HGLOBAL memory) : owner_(owner), memory_(memory) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG refs = --refs_;
        if (refs == 0) {
            ++owner_->mediaReleased_;
            owner_->lockedAtRelease_ += GlobalFlags(memory_) & GMEM_LOCKCOUNT;
            GlobalFree(memory_);
            delete this;
        }
        return refs;
    }

private:
    DropDataObject* owner_;
    HGLOBAL memory_;
    ULONG refs_ = 1;
};

DropDataObject::DropDataObject(std::vector<std::string> names, Medium medium)
    : names_(std::move(names)), medium_(medium) {}

DropDataObject::~DropDataObject() = default;

STDMETHODIMP DropDataObject::QueryInterface(REFIID riid, void** object) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject)) {
        *object = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

STDMETHODIMP DropDataObject::QueryGetData(FORMATETC* format) {
    if (medium_ == Medium::NoDropList || format->cfFormat != CF_HDROP ||
        (format->tymed & TYMED_HGLOBAL) == 0) {
        return DV_E_FORMATETC;
    }
    return S_OK;
}

STDMETHODIMP DropDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
    ++getDataCalls_;
    HRESULT hr = QueryGetData(format);
    if (FAILED(hr)) {
        return hr;
    }
    HGLOBAL memory;
    if (medium_ == Medium::Unlockable) {
        memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    } else {
        size_t size = sizeof(DROPFILES) + 1;
        for (const std::string& name : names_) {
            size += name.size() + 1;
        }
        memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size + 1);
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = FALSE;
        char* text = reinterpret_cast<char*>(drop + 1);
        for (const std::string& name : names_) {
            std::memcpy(text, name.c_str(), name.size() + 1);
            text += name.size() + 1;
        }
        GlobalUnlock(memory);
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = new MediumRelease(this, memory);
    return S_OK;
}

STDMETHODIMP DropDataObject::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    out->ptd = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP DropDataObject::EnumFormatEtc(DWORD, IEnumFORMATETC** out) {
    *out = nullptr;
    return E_NOTIMPL;
}
