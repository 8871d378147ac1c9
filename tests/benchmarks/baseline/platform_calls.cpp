#include "platform_calls.h"

#include <cwchar>

#include "resource_ids.h"

const PlatformCallsKind kPlatformCallsOf[4] = {
    {PlatformCalls::De3Dodazi, PlatformCallsKind::kSelectionAndCategories, false, {{nullptr, 0}, {nullptr, 0}}},
    {PlatformCalls::MakeDir, PlatformCallsKind::kFolderFirstName, false,
     {{"Make Directory!", IDB_MAKEDIR}, {nullptr, 0}}},
    {PlatformCalls::ToggleReadonly, PlatformCallsKind::kFolderFirstAllNames, false,
     {{"RO!", IDB_READONLY}, {"RW!", IDB_READWRITE}}},
    {PlatformCalls::RemoveJunk, PlatformCallsKind::kFolderFirstName, true,
     {{"Remove Junk!", IDB_REMOVEJUNK}, {nullptr, 0}}},
};

namespace {

// The junk settings, read as the handler reads them: each value into a
// buffer of 260 characters.
void ReadJunkSettings() {
    HKEY key = nullptr;
    RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\WYX\\WYX Extensions\\RemoveJunk", 0, KEY_ALL_ACCESS, &key);
    for (const WCHAR* name : {L"Directories", L"Files"}) {
        WCHAR text[MAX_PATH] = {};
        DWORD bytes = sizeof text;
        DWORD type = 0;
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes);
    }
    if (key != nullptr) {
        RegCloseKey(key);
    }
}

}  // namespace

PlatformCallsOf::PlatformCallsOf(const PlatformCallsKind* kind, HINSTANCE instance) : kind_(kind) {
    if (kind_ == nullptr) {
        return;
    }
    for (size_t k = 0; k < 2; ++k) {
        if (kind_->items[k].bitmap != 0) {
            bitmaps_[k] = LoadBitmapA(instance, MAKEINTRESOURCEA(kind_->items[k].bitmap));
        }
    }
    if (kind_->readsJunkSettings) {
        ReadJunkSettings();
    }
}

PlatformCallsOf::~PlatformCallsOf() {
    for (HBITMAP bitmap : bitmaps_) {
        if (bitmap != nullptr) {
            DeleteObject(bitmap);
        }
    }
}

HRESULT PlatformCallsOf::Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data) {
    if (kind_ == nullptr) {
        return S_OK;
    }
    if (kind_->selection != PlatformCallsKind::kSelectionAndCategories && folderList != nullptr &&
        SHGetPathFromIDListW(folderList, folder_)) {
        return S_OK;
    }
    return ReadSelection(data);
}

HRESULT PlatformCallsOf::ReadSelection(IDataObject* data) {
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium = {TYMED_HGLOBAL, {nullptr}, nullptr};
    if (data == nullptr || FAILED(data->GetData(&format, &medium))) {
        return E_INVALIDARG;
    }
    HDROP drop = static_cast<HDROP>(GlobalLock(medium.hGlobal));
    const UINT count = drop != nullptr ? DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) : 0;
    if (kind_->selection != PlatformCallsKind::kFolderFirstName) {
        for (UINT index = 0; index < count; ++index) {
            WCHAR name[MAX_PATH];
            DragQueryFileW(drop, index, name, MAX_PATH);
        }
    }
    if (count > 0) {
        DragQueryFileW(drop, 0, folder_, MAX_PATH);
        if (kind_->selection == PlatformCallsKind::kSelectionAndCategories) {
            ReadCategories(folder_);
        }
    }
    if (drop != nullptr) {
        GlobalUnlock(medium.hGlobal);
    }
    ReleaseStgMedium(&medium);
    return count > 0 ? S_OK : E_INVALIDARG;
}

// The directories beside the one that holds firstName, but for the anchor.
void PlatformCallsOf::ReadCategories(const WCHAR* firstName) {
    std::wstring root = firstName;
    for (int cut = 0; cut < 2 && root.rfind(L'\\') != std::wstring::npos; ++cut) {
        root.resize(root.rfind(L'\\'));
    }
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW((root + L"\\*.*").c_str(), FindExInfoStandard, &entry,
                                     FindExSearchLimitToDirectories, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::wcscmp(entry.cFileName, L".") != 0 &&
            std::wcscmp(entry.cFileName, L"..") != 0 && std::wcscmp(entry.cFileName, L"Everything") != 0) {
            categories_.push_back(entry.cFileName);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

UINT PlatformCallsOf::AddItems(HMENU menu, UINT index, UINT idCmdFirst) {
    if (kind_ == nullptr) {
        return 0;
    }
    if (kind_->selection != PlatformCallsKind::kSelectionAndCategories) {
        UINT used = 0;
        for (; used < 2 && kind_->items[used].text != nullptr; ++used) {
            InsertMenuA(menu, index + used, MF_BYPOSITION | MF_STRING, idCmdFirst + used, kind_->items[used].text);
            if (bitmaps_[used] != nullptr) {
                SetMenuItemBitmaps(menu, index + used, MF_BYPOSITION, bitmaps_[used], nullptr);
            }
        }
        return used;
    }
    HMENU submenu = CreatePopupMenu();
    const UINT count = static_cast<UINT>(categories_.size());
    for (UINT k = 0; k < count; ++k) {
        InsertMenuW(submenu, 1, MF_BYPOSITION | MF_STRING, idCmdFirst + k, categories_[k].c_str());
    }
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
    item.fType = MFT_STRING;
    item.wID = idCmdFirst + count;
    item.hSubMenu = submenu;
    item.dwTypeData = const_cast<char*>("De3Dodazi");
    InsertMenuItemA(menu, index, TRUE, &item);
    return count + 1;
}
