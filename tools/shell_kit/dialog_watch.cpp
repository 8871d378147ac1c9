#include "shell_kit/dialog_watch.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/wide_text.h"

namespace {

const DWORD kRoundMs = 10;
const UINT kPatienceMs = 5000;  // for one sent message

LRESULT SendPatiently(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, kPatienceMs, &result);
    return static_cast<LRESULT>(result);
}

bool HasClass(HWND window, const char* name) {
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    return lstrcmpiA(className, name) == 0;
}

BOOL CALLBACK CollectStaticText(HWND child, LPARAM texts) {
    const LONG kind = GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK;
    if (HasClass(child, "Static") && kind != SS_ICON && kind != SS_BITMAP) {
        std::string text = WindowText(child);
        if (!text.empty()) {
            reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
        }
    }
    return TRUE;
}

}  // namespace

HWND OwnerOf(HWND window) { return FullHandle(GetWindow(window, GW_OWNER)); }

bool IsOwnVisibleDialog(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    return process == GetCurrentProcessId() && lstrcmpA(className, "#32770") == 0 &&
           IsWindowVisible(window);
}

std::string WindowText(HWND window) {
    WCHAR text[2048] = {};
    SendPatiently(window, WM_GETTEXT, ARRAYSIZE(text), reinterpret_cast<LPARAM>(text));
    return Utf8(text);
}

std::string Caption(HWND window) {
    WCHAR caption[256] = {};
    InternalGetWindowText(window, caption, ARRAYSIZE(caption));
    return Utf8(caption);
}

std::vector<std::string> StaticTexts(HWND dialog) {
    std::vector<std::string> texts;
    EnumChildWindows(dialog, &CollectStaticText, reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::string ConfirmationQuestion(HWND dialog) {
    // Readable here: the dialog belongs to this process.
    auto* question = static_cast<const WCHAR*>(GetPropW(dialog, L"WINE_CONFIRM"));
    return question != nullptr ? Utf8(question) : std::string();
}

std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendPatiently(list, LVM_GETITEMCOUNT));
    for (int row = 0; row < count; ++row) {
        WCHAR cell[1024] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = cell;
        item.cchTextMax = ARRAYSIZE(cell);
        SendPatiently(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        rows.push_back(Utf8(cell));
    }
    return rows;
}

void Settle(HWND window, DWORD pauseMs) {
    for (int round = 0; round < 4 && IsWindow(window); ++round) {
        SendPatiently(window, WM_NULL);
        if (pauseMs != 0) {
            Sleep(pauseMs);
        }
    }
}

void PressButton(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PressKey(HWND window, UINT key) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    HWND target = window;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) && gui.hwndFocus != nullptr &&
        IsChild(window, gui.hwndFocus)) {
        target = gui.hwndFocus;
    }
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(key, 0)) << 16;
    PostMessageA(target, WM_KEYDOWN, key, scan | 1);
    PostMessageA(target, WM_KEYUP, key, scan | 1 | 0xC0000000);
}

DialogWatch::DialogWatch(std::function<bool(HWND)> offer, std::function<void()> afterRound)
    : offer_(std::move(offer)), afterRound_(std::move(afterRound)) {
    thread_ = CreateThread(nullptr, 0, &DialogWatch::Run, this, 0, nullptr);
}

DialogWatch::~DialogWatch() { Stop(); }

void DialogWatch::Stop() {
    InterlockedExchange(&stop_, 1);
    if (thread_ != nullptr) {
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
}

DWORD WINAPI DialogWatch::Run(void* self) {
    auto* watch = static_cast<DialogWatch*>(self);
    while (watch->stop_ == 0) {
        // A window that is gone is forgotten: its handle may come again.
        watch->taken_.erase(std::remove_if(watch->taken_.begin(), watch->taken_.end(),
                                           [](HWND window) { return !IsWindow(window); }),
                            watch->taken_.end());
        EnumWindows(&DialogWatch::Visit, reinterpret_cast<LPARAM>(watch));
        if (watch->afterRound_) {
            watch->afterRound_();
        }
        Sleep(kRoundMs);
    }
    return 0;
}

BOOL CALLBACK DialogWatch::Visit(HWND window, LPARAM self) {
    auto* watch = reinterpret_cast<DialogWatch*>(self);
    if (!IsOwnVisibleDialog(window) ||
        std::find(watch->taken_.begin(), watch->taken_.end(), window) != watch->taken_.end()) {
        return TRUE;
    }
    if (watch->offer_(window)) {
        watch->taken_.push_back(window);
    }
    return TRUE;
}
