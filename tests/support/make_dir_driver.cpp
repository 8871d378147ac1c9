#include "support/make_dir_driver.h"

#include "platform/wide_text.h"
#include "resource_ids.h"

namespace {

const DWORD kPatienceMs = 10000;  // after ending a dialog, before forcing it shut

bool Shown(HWND window) { return window != nullptr && IsWindowVisible(window); }

// A window as a person reading a failure would name it.
std::string Named(HWND window) {
    if (window == nullptr) {
        return "none";
    }
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    return std::string(className) + " " + std::to_string(GetDlgCtrlID(window));
}

// The input state of the thread of a dialog that did not close when it was
// ended: which of its windows was active and focused, and whether it was in a
// menu's or a move's loop.
std::string InputState(HWND dialog) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui)) {
        return "its thread's input state cannot be read";
    }
    return "active " + std::string(gui.hwndActive == dialog ? "the dialog" : Named(gui.hwndActive)) + ", focus " +
           Named(gui.hwndFocus) + ", capture " + Named(gui.hwndCapture) + ", flags " + std::to_string(gui.flags) +
           ", foreground " + (GetForegroundWindow() == dialog ? "the dialog" : Named(GetForegroundWindow())) +
           (IsWindowEnabled(dialog) ? "" : ", the dialog disabled");
}

BOOL CALLBACK FindIcon(HWND child, LPARAM icon) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        *reinterpret_cast<HICON*>(icon) =
            FullHandle(reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)));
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
    HWND owner = OwnerOf(window);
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
            dialog.seen.stateWhenForced = InputState(dialog.seen.window);
            dialog.endedAt = GetTickCount();
            PostMessageA(dialog.seen.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
}

DialogSeen MakeDirDriver::Play(HWND window) {
    Settle(window, 0);
    DialogSeen seen;
    seen.window = window;
    seen.owner = OwnerOf(window);
    seen.caption = WindowText(window);
    GetWindowRect(window, &seen.rect);
    seen.name = GetDlgItem(window, IDC_DIRECTORY_NAME);
    if (seen.name != nullptr) {
        seen.nameAtStart = WindowText(seen.name);
        SetWindowTextW(seen.name, Wide(name_).c_str());
        seen.typedLength = GetWindowTextLengthW(seen.name);
    }
    // Keys are typed into the name, as a person typing there would; the
    // dialog need not be the active window (other processes share the display).
    HWND keys = seen.name != nullptr ? seen.name : window;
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
    seen.owner = OwnerOf(box);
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
