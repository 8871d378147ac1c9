#include "support/shell_confirmations.h"
#include "support/own_dialogs.h"

#include "handlers/wide_text.h"

namespace {

BOOL CALLBACK CollectText(HWND child, LPARAM text) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0) {
        WCHAR buffer[1024] = {};
        GetWindowTextW(child, buffer, ARRAYSIZE(buffer));
        if (buffer[0] != L'\0') {
            std::string& all = *reinterpret_cast<std::string*>(text);
            all += all.empty() ? "" : "\n";
            all += Utf8(buffer);
        }
    }
    return TRUE;
}

}  // namespace

ShellConfirmations::ShellConfirmations(int answer) : answer_(answer), thread_([this] { Watch(); }) {}

ShellConfirmations::~ShellConfirmations() {
    stop_ = true;
    thread_.join();
}

std::vector<std::string> ShellConfirmations::Texts() {
    std::lock_guard<std::mutex> lock(mutex_);
    return texts_;
}

void ShellConfirmations::Watch() {
    while (!stop_) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto it = answered_.begin(); it != answered_.end();) {
                it = IsWindow(*it) ? std::next(it) : answered_.erase(it);
            }
        }
        EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(this));
        Sleep(20);
    }
}

BOOL CALLBACK ShellConfirmations::VisitWindow(HWND window, LPARAM self) {
    auto* me = reinterpret_cast<ShellConfirmations*>(self);
    if (!IsOwnVisibleDialog(window)) {
        return TRUE;
    }
    HWND button = GetDlgItem(window, me->answer_);
    if (button == nullptr) {
        return TRUE;  // not a confirmation (a progress window, say)
    }
    std::lock_guard<std::mutex> lock(me->mutex_);
    if (me->answered_.insert(window).second) {
        std::string text;
        EnumChildWindows(window, &CollectText, reinterpret_cast<LPARAM>(&text));
        // Wine's confirmation draws its question itself, from a window
        // property of the dialog (readable here: it is our own process).
        if (auto* question = static_cast<const WCHAR*>(GetPropW(window, L"WINE_CONFIRM"))) {
            text += text.empty() ? "" : "\n";
            text += Utf8(question);
        }
        me->texts_.push_back(text);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(me->answer_, BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    }
    return TRUE;
}
