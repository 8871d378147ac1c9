// The shape that every command of Windows 11's shortcut menu shares:
// IExplorerCommand, and IObjectWithSite for the window that owns what it
// shows.  IUnknown is left to the object wrappers of the server.
//
// The shell's methods are answered here, each inside the one exception
// boundary; a command class T says only what is its own, through the hooks
// below: its text and picture (a row of its handler's table), when it is
// shown, its subcommands, and what it does with the chosen paths.
#ifndef WYX_COMMAND_EXPLORER_COMMAND_H
#define WYX_COMMAND_EXPLORER_COMMAND_H

#include <windows.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "command/shell_items.h"
#include "platform/com_ptr.h"
#include "platform/exception_boundary.h"
#include "server/com_object.h"
#include "shell/menu_command.h"

// A copy of text for the shell to free with CoTaskMemFree.
HRESULT ShellText(const std::wstring& text, LPWSTR* copy);

// "path,-id": the icon resource id of this module, as the shell loads it;
// empty when the module's path cannot be had whole.
std::string ModuleIconLocation(unsigned icon);

// The enumerator of a command's subcommands, holding one reference to each.
HRESULT EnumerateCommands(std::vector<ComPtr<IExplorerCommand>> commands, IEnumExplorerCommand** enumerator);

class ExplorerCommandBase : public IExplorerCommand, public IObjectWithSite {
public:
    // IExplorerCommand
    STDMETHODIMP GetTitle(IShellItemArray* items, LPWSTR* name) final;
    STDMETHODIMP GetIcon(IShellItemArray* items, LPWSTR* icon) final;
    STDMETHODIMP GetToolTip(IShellItemArray* items, LPWSTR* tip) final;
    STDMETHODIMP GetCanonicalName(GUID* name) final;
    STDMETHODIMP GetState(IShellItemArray* items, BOOL okToBeSlow, EXPCMDSTATE* state) final;
    STDMETHODIMP Invoke(IShellItemArray* items, IBindCtx* bindContext) final;
    STDMETHODIMP GetFlags(EXPCMDFLAGS* flags) final;
    STDMETHODIMP EnumSubCommands(IEnumExplorerCommand** commands) final;

    // IObjectWithSite
    STDMETHODIMP SetSite(IUnknown* site) final;
    STDMETHODIMP GetSite(REFIID riid, void** site) final;

protected:
    // The title (UTF-8); the tool tip, null for none; the icon resource, 0
    // for none.  Made wide once, with the object: the shell asks for them at
    // every right-click.
    ExplorerCommandBase(const std::string& title, const char* toolTip, unsigned icon);
    explicit ExplorerCommandBase(const MenuCommand& row) : ExplorerCommandBase(row.item, row.help, row.icon) {}
    virtual ~ExplorerCommandBase() = default;

    // The site the shell gave, if any; subcommands are handed it.
    IUnknown* Site() const { return site_.Get(); }

private:
    // Whether the command is shown for items; asked at every right-click,
    // so it never looks at the disk.
    virtual bool ShownFor(const std::vector<ChosenItem>& items) const = 0;
    // The subcommands, for a command that has them (the items are those of
    // the last GetState); an empty list for one that has none.
    virtual bool HasSubCommands() const { return false; }
    virtual HRESULT SubCommands(std::vector<ComPtr<IExplorerCommand>>* commands) {
        (void)commands;
        return E_NOTIMPL;
    }
    // What the command does with the chosen paths (UTF-8, never empty),
    // owner the site's window or null.
    virtual void Run(const std::vector<std::string>& paths, HWND owner) = 0;

protected:
    // The items of the last GetState, for subcommands that depend on them.
    std::vector<ChosenItem> shownFor_;

private:
    std::wstring title_;
    std::wstring toolTip_;       // empty: none
    std::wstring iconLocation_;  // empty: none
    ComPtr<IUnknown> site_;
};

// The interfaces of a command class T.
template <class T>
struct ExplorerCommandInterfaces {
    static const InterfaceEntry kInterfaces[];
};

template <class T>
const InterfaceEntry ExplorerCommandInterfaces<T>::kInterfaces[] = {
    {&IID_IUnknown, &InterfaceCast<T, IExplorerCommand>},
    {&IID_IExplorerCommand, &InterfaceCast<T, IExplorerCommand>},
    {&IID_IObjectWithSite, &InterfaceCast<T, IObjectWithSite>},
    {nullptr, nullptr},
};

// A command that opens its subcommands and does nothing itself.
template <class T>
class FlyoutCommand : public ExplorerCommandBase, public ExplorerCommandInterfaces<T> {
protected:
    using ExplorerCommandBase::ExplorerCommandBase;

private:
    bool HasSubCommands() const final { return true; }
    void Run(const std::vector<std::string>& /*paths*/, HWND /*owner*/) final {}
};

#endif
