#include "shell_kit/shell_items.h"

#include "platform/wide_text.h"

IdList FolderIdList(const std::string& path) {
    ITEMIDLIST* list = nullptr;
    if (FAILED(SHParseDisplayName(Wide(path).c_str(), nullptr, &list, 0, nullptr))) {
        return nullptr;
    }
    return IdList(list);
}

IdList VirtualFolderIdList() {
    ITEMIDLIST* list = nullptr;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list);
    return IdList(list);
}

ComPtr<IDataObject> ShellSelection(const std::vector<std::string>& paths, std::string* missing) {
    ComPtr<IDataObject> data;
    std::vector<IdList> lists;
    std::vector<LPCITEMIDLIST> children;
    ComPtr<IShellFolder> parent;
    for (const std::string& path : paths) {
        lists.push_back(FolderIdList(path));
        LPCITEMIDLIST child = nullptr;
        if (!lists.back() ||
            FAILED(SHBindToParent(lists.back().get(), IID_IShellFolder, parent.PutVoid(), &child))) {
            if (missing != nullptr) {
                *missing = path;
            }
            return data;
        }
        children.push_back(child);
    }
    if (parent) {
        parent->GetUIObjectOf(nullptr, static_cast<UINT>(children.size()), children.data(),
                              IID_IDataObject, nullptr, data.PutVoid());
    }
    return data;
}

ComPtr<IShellItemArray> ShellItemsOf(const std::vector<IdList>& lists) {
    ComPtr<IShellItemArray> items;
    std::vector<LPCITEMIDLIST> raw;
    for (const IdList& list : lists) {
        if (!list) {
            return items;
        }
        raw.push_back(list.get());
    }
    SHCreateShellItemArrayFromIDLists(static_cast<UINT>(raw.size()), raw.data(), items.Put());
    return items;
}

ComPtr<IShellItemArray> ShellItems(const std::vector<std::string>& paths) {
    std::vector<IdList> lists;
    for (const std::string& path : paths) {
        lists.push_back(FolderIdList(path));
    }
    return ShellItemsOf(lists);
}

namespace {

HRESULT InvokeWith(IContextMenu* menu, LPCSTR verb, HWND hwnd) {
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.hwnd = hwnd;
    info.lpVerb = verb;
    info.nShow = SW_SHOWNORMAL;
    return menu->InvokeCommand(&info);
}

}  // namespace

HRESULT InvokeOffset(IContextMenu* menu, UINT offset, HWND hwnd) {
    return InvokeWith(menu, MAKEINTRESOURCEA(offset), hwnd);
}

HRESULT InvokeVerb(IContextMenu* menu, const char* verb) { return InvokeWith(menu, verb, nullptr); }
