// Answers the dialogs that the commands show when nobody is there to do it;
// lets a person choose from a menu when there is one.
#ifndef WYX_TOOLS_SHELL_SUPPORT_H
#define WYX_TOOLS_SHELL_SUPPORT_H

#include <windows.h>

#include <string>

#include "shell_kit/dialog_watch.h"

// Presses "Yes" in the shell's confirmation dialogs of this process and OK
// in other dialogs, printing what each one shows, until destroyed.
class ConfirmationAnswerer {
public:
    // typed: what to type (UTF-8) into a dialog's name field first; null for
    // nothing.  host: the host's window, if it has one: a dialog owned by it
    // is said to be.
    explicit ConfirmationAnswerer(const char* typed = nullptr, HWND host = nullptr);
    ConfirmationAnswerer(const ConfirmationAnswerer&) = delete;
    ConfirmationAnswerer& operator=(const ConfirmationAnswerer&) = delete;

private:
    bool Offer(HWND dialog);

    const char* typed_;
    HWND host_;
    DialogWatch watch_;
};

// Pops menu up at the cursor for a person, owned by owner; gives the
// identifier of the item chosen, 0 for none.
UINT ChooseFromMenu(HMENU menu, HWND owner);

#endif
