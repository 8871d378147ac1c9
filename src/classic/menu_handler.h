// The handlers whose items are plain commands in the shell's menu: each
// lists its commands in a table, in offset order, and the shape answers the
// menu from it: the items inserted by position from indexMenu on, each with
// its bitmap, the help texts, and the offset check of InvokeCommand.  The
// bitmaps are loaded, in table order, when the object is made and freed with
// it.  The handler itself says which folder or selection it takes and what
// its commands do.
#ifndef WYX_CLASSIC_MENU_HANDLER_H
#define WYX_CLASSIC_MENU_HANDLER_H

#include <windows.h>
#include <shlobj.h>

#include <cstddef>

#include "classic/context_menu_handler.h"
#include "classic/menu_bitmap.h"
#include "shell/menu_command.h"

template <class T, class Dual, const auto& Commands>
class MenuHandler : public ContextMenuHandler<T, Dual> {
public:
    static constexpr UINT kCommandCount = sizeof(Commands) / sizeof(Commands[0]);

protected:
    MenuHandler() {
        for (UINT offset = 0; offset < kCommandCount; ++offset) {
            bitmaps_[offset].Load(Commands[offset].bitmap);
        }
    }
    ~MenuHandler() = default;

private:
    // What each command does; offset is one of the table's.
    virtual void RunCommand(UINT offset, const CMINVOKECOMMANDINFO* invocation) = 0;

    HRESULT AddItems(HMENU menu, UINT index, UINT idCmdFirst, UINT /*idCmdLast*/, UINT /*flags*/) final {
        for (UINT offset = 0; offset < kCommandCount; ++offset) {
            InsertMenuString(menu, index + offset, idCmdFirst + offset, Commands[offset].item,
                             bitmaps_[offset].Handle());
        }
        return IdentifiersUsed(kCommandCount);
    }
    const char* HelpText(UINT_PTR offset) const final {
        return offset < kCommandCount ? Commands[offset].help : nullptr;
    }
    HRESULT RunOffset(UINT offset, const CMINVOKECOMMANDINFO* invocation) final {
        if (offset >= kCommandCount) {
            return E_INVALIDARG;
        }
        RunCommand(offset, invocation);
        return S_OK;
    }

    MenuBitmap bitmaps_[kCommandCount];
};

#endif
