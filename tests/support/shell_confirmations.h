// Answers the shell's confirmation dialogs of this process from a thread of
// its own, the way a person would press a button, and keeps their texts.
#ifndef WYX_TESTS_SHELL_CONFIRMATIONS_H
#define WYX_TESTS_SHELL_CONFIRMATIONS_H

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "shell_kit/dialog_watch.h"

class ShellConfirmations {
public:
    // answer: the button to press, IDYES or IDNO.
    explicit ShellConfirmations(int answer);
    ShellConfirmations(const ShellConfirmations&) = delete;
    ShellConfirmations& operator=(const ShellConfirmations&) = delete;

    // The text of every dialog answered so far (UTF-8), in order.
    std::vector<std::string> Texts();

private:
    bool Offer(HWND dialog);

    int answer_;
    std::mutex mutex_;
    std::vector<std::string> texts_;
    DialogWatch watch_;
};

#endif
