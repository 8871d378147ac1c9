// CToggleReadonly: "RO!" and "RW!" on items of every file type, setting or
// clearing the read-only attribute of every selected item.
#ifndef WYX_READONLY_TOGGLE_READONLY_H
#define WYX_READONLY_TOGGLE_READONLY_H

#include <windows.h>

#include <string>
#include <vector>

#include "handlers/menu_handler.h"
#include "resource_ids.h"
#include "wyxExtensions.h"

inline constexpr MenuCommand kToggleReadonlyCommands[] = {
    {"RO!", "Make file readonly", IDB_READONLY},
    {"RW!", "Make file read/write", IDB_READWRITE},
};

class CToggleReadonly : public MenuHandler<CToggleReadonly, IToggleReadonly, kToggleReadonlyCommands> {
public:
    static const ContractTrace kTrace;

    static void MakeReadonly(const std::string& path);
    static void MakeReadWrite(const std::string& path);

private:
    HRESULT TakeSelection(PCIDLIST_ABSOLUTE folderList, IDataObject* data) override;
    void RunCommand(UINT offset, const CMINVOKECOMMANDINFO* invocation) override;

    std::vector<std::string> selection_;  // UTF-8, as every name the handlers hold
    std::string folder_;
};

#endif
