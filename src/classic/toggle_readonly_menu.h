// CToggleReadonly: "RO!" and "RW!" in the classic menu of items of every
// file type.
#ifndef WYX_CLASSIC_TOGGLE_READONLY_MENU_H
#define WYX_CLASSIC_TOGGLE_READONLY_MENU_H

#include <windows.h>

#include <string>
#include <vector>

#include "classic/menu_handler.h"
#include "readonly/toggle_readonly.h"
#include "wyxExtensions.h"

class CToggleReadonly : public MenuHandler<CToggleReadonly, IToggleReadonly, kToggleReadonlyCommands> {
public:
    static const ContractTrace kTrace;

private:
    HRESULT TakeSelection(PCIDLIST_ABSOLUTE folderList, IDataObject* data) override;
    void RunCommand(UINT offset, const CMINVOKECOMMANDINFO* invocation) override;

    std::vector<std::string> selection_;  // UTF-8, as every name the handlers hold
    std::string folder_;
};

#endif
