// What the host needs of the shell's part: the shell's item identifier lists
// and data objects, invoking a command, and answering the dialogs that the
// commands show when nobody is there to do it.
#ifndef WYX_TOOLS_SHELL_SUPPORT_H
#define WYX_TOOLS_SHELL_SUPPORT_H

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

// The shell's item identifier list of a folder (free with CoTaskMemFree).
ITEMIDLIST* FolderIdList(const char* path);
// The shell's data object for items that share one folder.
IDataObject* ShellSelection(const std::vector<const char*>& paths);

HRESULT Invoke(IContextMenu* menu, UINT offset);

// Presses "Yes" in the shell's confirmation dialogs of this process and OK
// in other dialogs, printing what each one shows, until destroyed.
class ConfirmationAnswerer {
public:
    // typed: what to type (UTF-8) into a dialog's name field (edit control 202) first.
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
