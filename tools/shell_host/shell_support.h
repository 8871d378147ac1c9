// Answers the dialogs that the commands show when nobody is there to do it.
#ifndef WYX_TOOLS_SHELL_SUPPORT_H
#define WYX_TOOLS_SHELL_SUPPORT_H

#include <windows.h>

#include <string>

#include "shell_kit/dialog_watch.h"

// Presses "Yes" in the shell's confirmation dialogs of this process and OK
// in other dialogs, printing what each one shows, until destroyed.
class ConfirmationAnswerer {
public:
    // typed: what to type (UTF-8) into a dialog's name field first; null for nothing.
    explicit ConfirmationAnswerer(const char* typed = nullptr);
    ConfirmationAnswerer(const ConfirmationAnswerer&) = delete;
    ConfirmationAnswerer& operator=(const ConfirmationAnswerer&) = delete;

private:
    bool Offer(HWND dialog);

    const char* typed_;
    DialogWatch watch_;
};

#endif
