// What the demo needs of the shell's part: loading the DLL, making a handler
// through its class object, the shell's item identifier lists and data
// objects, menus, and answering the shell's confirmations unattended.
#ifndef WYX_TOOLS_DEMO_HOST_H
#define WYX_TOOLS_DEMO_HOST_H

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

class DemoHost {
public:
    explicit DemoHost(const char* dllPath);
    ~DemoHost();

    bool Loaded() const { return dll_ != nullptr; }
    // A new handler of clsid as IShellExtInit, or null.
    IShellExtInit* CreateHandler(REFCLSID clsid);
    bool CanUnloadNow();

private:
    HMODULE dll_;
};

// The shell's item identifier list of a folder (free with CoTaskMemFree).
ITEMIDLIST* FolderIdList(const char* path);
// The shell's data object for items that share one folder.
IDataObject* ShellSelection(const std::vector<const char*>& paths);

// Adds the handler's items to a new popup menu and prints them with their
// help texts.  Returns the menu (destroy it with DestroyMenu).
HMENU ShowMenu(IContextMenu* menu, UINT idCmdFirst);
HRESULT Invoke(IContextMenu* menu, UINT offset);

// Presses "Yes" in the shell's confirmation dialogs of this process and OK
// in other dialogs, printing what each one shows, until destroyed.
class ConfirmationAnswerer {
public:
    // typed: what to type into a dialog's name field (edit control 202) first.
    explicit ConfirmationAnswerer(const char* typed = nullptr);
    ~ConfirmationAnswerer();

private:
    static DWORD WINAPI Run(void* self);
    static BOOL CALLBACK Visit(HWND window, LPARAM self);

    const char* typed_;
    HANDLE thread_;
    volatile LONG stop_;
    std::vector<HWND> answered_;
};

#endif
