#include "support/shell_items.h"

#include "handlers/wide_text.h"

namespace {

IdList Parse(const std::string& path) {
    ITEMIDLIST* list = nullptr;
    if (FAILED(SHParseDisplayName(Wide(path).c_str(), nullptr, &list, 0, nullptr))) {
        return nullptr;
    }
    return IdList(list);
}

}  // namespace

IdList FolderIdList(const std::string& path) { return Parse(path); }

IdList VirtualFolderIdList() {
    ITEMIDLIST* list = nullptr;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list);
    return IdList(list);
}

ComPtr<IDataObject> ShellSelection(const std::vector<std::string>& paths) {
    ComPtr<IDataObject> data;
    std::vector<IdList> lists;
    std::vector<LPCITEMIDLIST> children;
    ComPtr<IShellFolder> parent;
    for (const std::string& path : paths) {
        lists.push_back(Parse(path));
        if (!lists.back()) {
            return data;
        }
        LPCITEMIDLIST child = nullptr;
        if (FAILED(SHBindToParent(lists.back().get(), IID_IShellFolder, parent.PutVoid(), &child))) {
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
