#include "support/drop_data_object.h"

#include <shlobj.h>

#include <cstring>

#include "platform/wide_text.h"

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
        // The names one after the other, each ended by a zero, and one more
        // zero after the last.
        const bool wide = medium_ == Medium::WideDropList;
        std::string list;
        for (const std::string& name : names_) {
            if (wide) {
                std::wstring text = Wide(name);
                list.append(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
            } else {
                std::wstring text = Wide(name);
                std::string narrow(text.size() * 2 + 1, '\0');
                narrow.resize(static_cast<size_t>(WideCharToMultiByte(
                    CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), &narrow[0],
                    static_cast<int>(narrow.size()), nullptr, nullptr)));
                list += narrow;
                list += '\0';
            }
        }
        list.append(wide ? sizeof(wchar_t) : 1, '\0');
        memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size() + sizeof(wchar_t));
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = wide;
        std::memcpy(drop + 1, list.data(), list.size());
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
