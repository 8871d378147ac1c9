#include "support/make_dir_driver.h"
#include "support/own_dialogs.h"

#include <algorithm>

#include "handlers/wide_text.h"

namespace {

const int kNameControl = 202;
const DWORD kPatienceMs = 10000;  // after ending a dialog, before forcing it shut

std::string TextOf(HWND window) {
    WCHAR text[2048] = {};
    GetWindowTextW(window, text, ARRAYSIZE(text));
    return Utf8(text);
}

// Returns once the window's thread has come back to its message loop: a
// message sent from another thread is answered only there, after whatever
// was already under way (the dialog's creation, its focus) is done.
void Settle(HWND window) {
    for (int i = 0; i < 3; ++i) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    }
}

// A key pressed and released, as the keyboard driver posts it to the focus.
void PressKey(HWND target, UINT key) {
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, 0)) << 16;
    PostMessageA(target, WM_KEYDOWN, key, scan | 1);
    PostMessageA(target, WM_KEYUP, key, scan | 1 | (1L << 30) | (1L << 31));
}

void Click(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The focus window of the dialog's thread while the dialog is the active
// window.  Other test processes may take the foreground meanwhile, and the
// dialog then loses its activation; it is brought back to the foreground, as
// a click on it would, and the dialog manager gives the focus back to the
// control that had it.
HWND FocusWhenActive(HWND dialog) {
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    GUITHREADINFO info = {};
    for (int attempt = 0; attempt < 50; ++attempt) {
        info = {};
        info.cbSize = sizeof info;
        if (GetGUIThreadInfo(thread, &info) && info.hwndActive == dialog) {
            break;
        }
        SetForegroundWindow(dialog);
        Settle(dialog);
        Sleep(20);
    }
    return info.hwndActive == dialog ? info.hwndFocus : nullptr;
}

bool Shown(HWND window) { return window != nullptr && IsWindowVisible(window); }

BOOL CALLBACK CollectDialog(HWND window, LPARAM list) {
    if (IsOwnVisibleDialog(window)) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK ReadBoxChild(HWND child, LPARAM seen) {
    auto* box = reinterpret_cast<MessageBoxSeen*>(seen);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") != 0) {
        return TRUE;
    }
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        box->icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    } else if (std::string text = TextOf(child); !text.empty()) {
        box->text += (box->text.empty() ? "" : "\n") + text;
    }
    return TRUE;
}

}  // namespace

MakeDirDriver::MakeDirDriver(std::string name, Ending ending)
    : name_(std::move(name)), ending_(ending), thread_([this] { Watch(); }) {}

MakeDirDriver::~MakeDirDriver() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

std::vector<DialogSeen> MakeDirDriver::Finish() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    std::vector<DialogSeen> seen;
    for (const Tracked& dialog : dialogs_) {
        seen.push_back(dialog.seen);
    }
    return seen;
}

void MakeDirDriver::Watch() {
    while (!stop_) {
        std::vector<HWND> windows;
        EnumWindows(&CollectDialog, reinterpret_cast<LPARAM>(&windows));
        for (HWND window : windows) {
            Visit(window);
        }
        // A dialog that did not close when it was ended would keep the
        // test's thread in its modal loop for ever.
        for (Tracked& dialog : dialogs_) {
            if (Shown(dialog.seen.window) && GetTickCount() - dialog.endedAt > kPatienceMs) {
                dialog.seen.closedByForce = true;
                dialog.endedAt = GetTickCount();
                PostMessageA(dialog.seen.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
        }
        Sleep(10);
    }
}

void MakeDirDriver::Visit(HWND window) {
    if (std::find(boxes_.begin(), boxes_.end(), window) != boxes_.end()) {
        return;
    }
    HWND owner = GetWindow(window, GW_OWNER);
    for (Tracked& dialog : dialogs_) {
        if (dialog.seen.window == window) {
            return;
        }
        if (owner != nullptr && dialog.seen.window == owner) {
            Answer(window, &dialog);
            return;
        }
    }
    Tracked dialog{Play(window), 0};
    dialog.endedAt = GetTickCount();
    dialogs_.push_back(dialog);
}

DialogSeen MakeDirDriver::Play(HWND window) {
    Settle(window);
    DialogSeen seen;
    seen.window = window;
    seen.owner = GetWindow(window, GW_OWNER);
    seen.caption = TextOf(window);
    GetWindowRect(window, &seen.rect);
    seen.focus = FocusWhenActive(window);
    seen.name = GetDlgItem(window, kNameControl);
    if (seen.name != nullptr) {
        seen.nameAtStart = TextOf(seen.name);
        SetWindowTextW(seen.name, Wide(name_).c_str());
        seen.typedLength = GetWindowTextLengthW(seen.name);
    }
    HWND keys = seen.focus != nullptr ? seen.focus : window;
    switch (ending_) {
    case Ending::OkButton:
        Click(window, IDOK);
        break;
    case Ending::EnterKey:
        PressKey(keys, VK_RETURN);
        break;
    case Ending::CancelButton:
        Click(window, IDCANCEL);
        break;
    case Ending::CancelCommand:
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, 1), 0);
        break;
    case Ending::EscapeKey:
        PressKey(keys, VK_ESCAPE);
        break;
    case Ending::CloseBox:
        PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
    return seen;
}

void MakeDirDriver::Answer(HWND box, Tracked* dialog) {
    Settle(box);
    MessageBoxSeen seen;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.caption = TextOf(box);
    EnumChildWindows(box, &ReadBoxChild, reinterpret_cast<LPARAM>(&seen));
    seen.hasOk = Shown(GetDlgItem(box, IDOK));
    seen.hasCancel = Shown(GetDlgItem(box, IDCANCEL));
    dialog->seen.messages.push_back(seen);
    boxes_.push_back(box);
    Click(box, IDOK);
}
