#include "classic/drop_selection.h"

#include "platform/wide_text.h"

DropSelection::~DropSelection() {
    if (drop_ != nullptr) {
        GlobalUnlock(medium_.hGlobal);
    }
    if (holdsMedium_) {
        ReleaseStgMedium(&medium_);
    }
}

HRESULT DropSelection::Open(IDataObject* data) {
    if (data == nullptr) {
        return E_INVALIDARG;
    }
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    medium_.tymed = TYMED_HGLOBAL;
    medium_.hGlobal = nullptr;
    medium_.pUnkForRelease = nullptr;
    if (FAILED(data->GetData(&format, &medium_))) {
        return E_INVALIDARG;
    }
    holdsMedium_ = true;
    drop_ = static_cast<HDROP>(GlobalLock(medium_.hGlobal));
    if (drop_ == nullptr) {
        return E_INVALIDARG;
    }
    count_ = DragQueryFileW(drop_, 0xFFFFFFFF, nullptr, 0);
    if (count_ == 0) {
        return E_INVALIDARG;
    }
    return S_OK;
}

bool DropSelection::NameAt(UINT index, std::string* name) const {
    const UINT length = DragQueryFileW(drop_, index, nullptr, 0);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    WCHAR buffer[MAX_PATH];
    if (DragQueryFileW(drop_, index, buffer, MAX_PATH) != length) {
        return false;
    }
    *name = Utf8(buffer, length);
    return true;
}
