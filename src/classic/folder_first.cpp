#include "classic/folder_first.h"

#include "classic/drop_selection.h"
#include "platform/trace.h"
#include "platform/wide_text.h"

FolderFirstResult InitializeFolderFirst(PCIDLIST_ABSOLUTE folderList, IDataObject* data,
                                        std::string* folder, std::vector<std::string>* selection) {
    WCHAR path[MAX_PATH] = {};
    if (folderList != nullptr && SHGetPathFromIDListW(folderList, path)) {
        *folder = Utf8(path);
        return {S_OK, true};
    }
    folder->clear();  // a refused Initialize leaves no folder behind
    DropSelection drop;
    HRESULT hr = drop.Open(data);
    if (FAILED(hr)) {
        return {hr, false};
    }
    if (selection != nullptr) {
        for (UINT index = 0; index < drop.Count(); ++index) {
            std::string name;
            if (drop.NameAt(index, &name)) {
                TraceMessage("[%s]\n", name.c_str());
                selection->push_back(name);
            }
        }
    }
    if (!drop.NameAt(0, folder)) {
        folder->clear();
        return {E_INVALIDARG, false};
    }
    return {S_OK, false};
}
