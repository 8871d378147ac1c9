#include "support/dialog_driver.h"

#include <commctrl.h>

#include "platform/wide_text.h"

namespace {

// A message to a window of another thread, never waiting for ever; text
// goes wide.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_BLOCK, 5000, &result);
    return static_cast<LRESULT>(result);
}

struct Search {
    const std::string* caption;
    std::vector<HWND> found;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    // Caption sends nothing, so a busy dialog thread cannot hold the search up.
    if (IsOwnVisibleDialog(window) && *search->caption == Caption(window)) {
        search->found.push_back(window);
    }
    return TRUE;
}

BOOL CALLBACK FindListView(HWND child, LPARAM found) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, WC_LISTVIEWA) == 0) {
        *reinterpret_cast<HWND*>(found) = child;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

void EnsureListViewClass() {
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        return InitCommonControlsEx(&controls) != FALSE;
    }();
    (void)registered;
}

std::vector<HWND> FindDialogs(const std::string& caption) {
    Search search{&caption, {}};
    EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

DialogView ReadDialog(HWND dialog) {
    DialogView view;
    view.window = dialog;
    view.thread = GetWindowThreadProcessId(dialog, nullptr);
    view.caption = WindowText(dialog);
    view.visible = IsWindowVisible(dialog) != FALSE;
    GetWindowRect(dialog, &view.rect);


    EnumChildWindows(dialog, &FindListView, reinterpret_cast<LPARAM>(&view.list));
    if (view.list == nullptr) {
        return view;
    }
    view.listId = GetDlgCtrlID(view.list);
    view.listStyle = GetWindowLongA(view.list, GWL_STYLE);
    RECT client = {};
    GetClientRect(view.list, &client);
    view.listClientWidth = client.right - client.left;
    HWND header = reinterpret_cast<HWND>(Send(view.list, LVM_GETHEADER));
    view.headerItems = header != nullptr ? static_cast<int>(Send(header, HDM_GETITEMCOUNT)) : 0;
    for (int index = 0; index < 64; ++index) {
        WCHAR title[256] = {};
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH;
        column.pszText = title;
        column.cchTextMax = ARRAYSIZE(title);
        if (!Send(view.list, LVM_GETCOLUMNW, index, reinterpret_cast<LPARAM>(&column))) {
            break;
        }
        view.columns.push_back(
            {Utf8(title), column.fmt, static_cast<int>(Send(view.list, LVM_GETCOLUMNWIDTH, index))});
    }
    view.rows = ListRows(view.list);
    return view;
}

bool IsOpen(HWND dialog) { return IsWindow(dialog) && IsWindowVisible(dialog); }

namespace {
thread_local FocusRecorder* t_recorder = nullptr;
}  // namespace

FocusRecorder::FocusRecorder()
    : hook_(SetWindowsHookExA(WH_CBT, &FocusRecorder::Hook, nullptr, GetCurrentThreadId())) {
    t_recorder = this;
}

FocusRecorder::~FocusRecorder() {
    t_recorder = nullptr;
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
    }
}

int FocusRecorder::LastFocusIn(const std::string& caption) const {
    for (auto it = focus_.rbegin(); it != focus_.rend(); ++it) {
        if (it->caption == caption) {
            return it->control;
        }
    }
    return 0;
}

LRESULT CALLBACK FocusRecorder::Hook(int code, WPARAM wParam, LPARAM lParam) {
    HWND gaining = FullHandle(reinterpret_cast<HWND>(wParam));
    if (code == HCBT_SETFOCUS && t_recorder != nullptr && gaining != nullptr) {
        HWND top = FullHandle(GetAncestor(gaining, GA_ROOT));
        if (top != gaining) {
            WCHAR caption[256] = {};
            GetWindowTextW(top, caption, ARRAYSIZE(caption));
            t_recorder->focus_.push_back({Utf8(caption), GetDlgCtrlID(gaining)});
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

DialogDriver::DialogDriver(std::string caption, Action act, size_t together)
    : caption_(std::move(caption)),
      act_(act ? std::move(act) : Action([](HWND dialog) { PressButton(dialog, IDOK); })),
      together_(together),
      watch_([this](HWND dialog) { return Offer(dialog); }, [this] { AfterRound(); }) {}

DialogDriver::~DialogDriver() { Finish(); }

std::vector<DialogView> DialogDriver::Finish() {
    watch_.Stop();
    return views_;
}

bool DialogDriver::Offer(HWND dialog) {
    for (auto it = handled_.begin(); it != handled_.end();) {
        it = IsWindow(*it) ? std::next(it) : handled_.erase(it);
    }
    if (handled_.count(dialog) != 0) {
        return true;
    }
    if (Caption(dialog) == caption_) {
        fresh_.push_back(dialog);
    }
    return false;
}

void DialogDriver::AfterRound() {
    std::vector<HWND> fresh;
    fresh.swap(fresh_);
    if (fresh.empty()) {
        waitingSince_ = 0;
        return;
    }
    if (waitingSince_ == 0) {
        waitingSince_ = GetTickCount();
    }
    // Fewer than asked for are handled too, after a while, so that a
    // dialog that never comes does not leave the others open.
    if (fresh.size() >= together_ || GetTickCount() - waitingSince_ > 10000) {
        Handle(fresh);
        waitingSince_ = 0;
    }
}

void DialogDriver::Handle(const std::vector<HWND>& dialogs) {
    for (HWND dialog : dialogs) {
        handled_.insert(dialog);
        Settle(dialog);  // its WM_INITDIALOG is over: every row is in
        views_.push_back(ReadDialog(dialog));
    }
    for (HWND dialog : dialogs) {
        act_(dialog);
    }
    for (HWND dialog : dialogs) {
        for (int wait = 0; wait < 500 && IsOpen(dialog); ++wait) {
            Sleep(10);
        }
        if (IsOpen(dialog)) {
            ++leftOpen_;
            PressButton(dialog, IDOK);
            for (int wait = 0; wait < 200 && IsOpen(dialog); ++wait) {
                Sleep(10);
            }
            if (IsOpen(dialog)) {
                EndDialog(dialog, -2);
            }
        }
    }
}
