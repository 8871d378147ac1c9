#include "support/make_dir_driver.h"

#include "handlers/wide_text.h"
#include "resource_ids.h"

namespace {

const DWORD kPatienceMs = 10000;  // after ending a dialog, before forcing it shut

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
        Settle(dialog, 0);  // quickly: another process may take the activation meanwhile
        Sleep(20);
    }
    return info.hwndActive == dialog ? info.hwndFocus : nullptr;
}

bool Shown(HWND window) { return window != nullptr && IsWindowVisible(window); }

BOOL CALLBACK FindIcon(HWND child, LPARAM icon) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON*>(icon) = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    }
    return TRUE;
}

}  // namespace

MakeDirDriver::MakeDirDriver(std::string name, Ending ending)
    : name_(std::move(name)),
      ending_(ending),
      watch_([this](HWND window) { return Offer(window); }, [this] { AfterRound(); }) {}

MakeDirDriver::~MakeDirDriver() { watch_.Stop(); }

std::vector<DialogSeen> MakeDirDriver::Finish() {
    watch_.Stop();
    std::vector<DialogSeen> seen;
    for (const Tracked& dialog : dialogs_) {
        seen.push_back(dialog.seen);
    }
    return seen;
}

bool MakeDirDriver::Offer(HWND window) {
    HWND owner = GetWindow(window, GW_OWNER);
    for (Tracked& dialog : dialogs_) {
        if (owner != nullptr && dialog.seen.window == owner) {
            Answer(window, &dialog);
            return true;
        }
    }
    Tracked dialog{Play(window), 0};
    dialog.endedAt = GetTickCount();
    dialogs_.push_back(dialog);
    return true;
}

void MakeDirDriver::AfterRound() {
    // A dialog that did not close when it was ended would keep the test's
    // thread in its modal loop for ever.
    for (Tracked& dialog : dialogs_) {
        if (Shown(dialog.seen.window) && GetTickCount() - dialog.endedAt > kPatienceMs) {
            dialog.seen.closedByForce = true;
            dialog.endedAt = GetTickCount();
            PostMessageA(dialog.seen.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
}

DialogSeen MakeDirDriver::Play(HWND window) {
    Settle(window, 0);
    DialogSeen seen;
    seen.window = window;
    seen.owner = GetWindow(window, GW_OWNER);
    seen.caption = WindowText(window);
    GetWindowRect(window, &seen.rect);
    seen.focus = FocusWhenActive(window);
    seen.name = GetDlgItem(window, IDC_DIRECTORY_NAME);
    if (seen.name != nullptr) {
        seen.nameAtStart = WindowText(seen.name);
        SetWindowTextW(seen.name, Wide(name_).c_str());
        seen.typedLength = GetWindowTextLengthW(seen.name);
    }
    HWND keys = seen.focus != nullptr ? seen.focus : window;
    switch (ending_) {
    case Ending::OkButton:
        PressButton(window, IDOK);
        break;
    case Ending::EnterKey:
        PressKey(keys, VK_RETURN);
        break;
    case Ending::CancelButton:
        PressButton(window, IDCANCEL);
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
    Settle(box, 0);
    MessageBoxSeen seen;
    seen.owner = GetWindow(box, GW_OWNER);
    seen.caption = WindowText(box);
    for (const std::string& line : StaticTexts(box)) {
        seen.text += (seen.text.empty() ? "" : "\n") + line;
    }
    EnumChildWindows(box, &FindIcon, reinterpret_cast<LPARAM>(&seen.icon));
    seen.hasOk = Shown(GetDlgItem(box, IDOK));
    seen.hasCancel = Shown(GetDlgItem(box, IDCANCEL));
    dialog->seen.messages.push_back(seen);
    PressButton(box, IDOK);
}
