// Answers the shell's confirmation dialogs of this process from a thread of
// its own, the way a person would press a button, and keeps their texts.
#ifndef WYX_TESTS_SHELL_CONFIRMATIONS_H
#define WYX_TESTS_SHELL_CONFIRMATIONS_H

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class ShellConfirmations {
public:
    // answer: the button to press, IDYES or IDNO.
    explicit ShellConfirmations(int answer);
    ~ShellConfirmations();
    ShellConfirmations(const ShellConfirmations&) = delete;
    ShellConfirmations& operator=(const ShellConfirmations&) = delete;

    // The text of every dialog answered so far (UTF-8), in order.
    std::vector<std::string> Texts();

private:
    void Watch();
    static BOOL CALLBACK VisitWindow(HWND window, LPARAM self);

    int answer_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::set<HWND> answered_;
    std::thread thread_;
};

#endif
