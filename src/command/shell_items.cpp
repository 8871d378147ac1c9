#include "command/shell_items.h"

#include <shlobj.h>
#include <shlguid.h>

#include "platform/com_ptr.h"
#include "platform/registry_key.h"
#include "platform/wide_text.h"

std::vector<ChosenItem> ChosenItemsOf(IShellItemArray* items) {
    std::vector<ChosenItem> chosen;
    DWORD count = 0;
    if (items == nullptr || FAILED(items->GetCount(&count))) {
        return chosen;
    }
    chosen.reserve(count);
    for (DWORD index = 0; index < count; ++index) {
        ComPtr<IShellItem> item;
        if (FAILED(items->GetItemAt(index, item.Put()))) {
            continue;
        }
        ChosenItem entry = {std::string(), false};
        LPWSTR path = nullptr;
        if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path != nullptr) {
            entry.path = Utf8(path);
        }
        CoTaskMemFree(path);
        SFGAOF attributes = 0;
        entry.folder = SUCCEEDED(item->GetAttributes(SFGAO_FOLDER, &attributes)) && (attributes & SFGAO_FOLDER);
        chosen.push_back(std::move(entry));
    }
    return chosen;
}

HWND OwnerWindowOf(IUnknown* site) {
    if (site == nullptr) {
        return nullptr;
    }
    ComPtr<IOleWindow> window;
    if (FAILED(site->QueryInterface(IID_IOleWindow, window.PutVoid()))) {
        ComPtr<IServiceProvider> services;
        if (FAILED(site->QueryInterface(IID_IServiceProvider, services.PutVoid())) ||
            FAILED(services->QueryService(SID_STopLevelBrowser, IID_IOleWindow, window.PutVoid()))) {
            return nullptr;
        }
    }
    HWND owner = nullptr;
    return window && SUCCEEDED(window->GetWindow(&owner)) ? owner : nullptr;
}

std::string FileTypeOf(const std::string& extension) {
    RegistryKey key;
    DWORD type = 0;
    std::vector<BYTE> data;
    if (extension.empty() || key.Open(HKEY_CLASSES_ROOT, Wide(extension).c_str(), KEY_QUERY_VALUE) != ERROR_SUCCESS ||
        key.QueryValueData(nullptr, &type, &data) != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::string();
    }
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
    size_t length = data.size() / sizeof(wchar_t);
    while (length > 0 && text[length - 1] == L'\0') {
        --length;
    }
    return Utf8(text, length);
}
