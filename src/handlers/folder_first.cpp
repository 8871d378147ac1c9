#include "handlers/folder_first.h"

#include "handlers/drop_selection.h"
#include "handlers/trace.h"

FolderFirstResult InitializeFolderFirst(PCIDLIST_ABSOLUTE folderList, IDataObject* data,
                                        char* folder, std::vector<std::string>* selection) {
    if (folderList != nullptr && SHGetPathFromIDListA(folderList, folder)) {
        return {S_OK, true};
    }
    folder[0] = '\0';  // a refused Initialize leaves no folder behind
    DropSelection drop;
    HRESULT hr = drop.Open(data);
    if (FAILED(hr)) {
        return {hr, false};
    }
    if (selection != nullptr) {
        for (UINT index = 0; index < drop.Count(); ++index) {
            char name[MAX_PATH];
            if (drop.NameAt(index, name) != 0) {
                TraceMessage("[%s]\n", name);
                selection->push_back(name);
            }
        }
    }
    if (drop.NameAt(0, folder) == 0) {
        folder[0] = '\0';
        return {E_INVALIDARG, false};
    }
    return {S_OK, false};
}
