#include "settings/preview_page.h"

#include <shellapi.h>
#include <shlobj.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/platform_path.h"
#include "platform/wide_text.h"
#include "settings/preview_command.h"
#include "settings/preview_report.h"
#include "settings/settings_window.h"

namespace {

const UINT kWalkProgress = WM_APP + 1;
const UINT kWalkDone = WM_APP + 2;

std::string Seconds(double seconds) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

}  // namespace

// One walk on the worker thread.  The thread owns nothing of the window: it
// posts what it found, and the window takes the result once it has ended.
struct PreviewPage::Walk final : PreviewProgress {
    HWND window = nullptr;
    std::string folder;
    JunkPatterns patterns;
    std::vector<PreviewItem> items;
    PreviewOutcome outcome = PreviewOutcome::kCancelled;
    double seconds = 0;
    volatile LONG cancel = 0;
    HANDLE thread = nullptr;
    DWORD lastPost = 0;
    CRITICAL_SECTION lock;
    std::string current;  // under lock
    std::size_t found = 0;

    Walk() { InitializeCriticalSection(&lock); }
    ~Walk() {
        if (thread != nullptr) {
            InterlockedExchange(&cancel, 1);
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
        DeleteCriticalSection(&lock);
    }

    bool Walking(const std::string& directory, std::size_t count) override {
        if (cancel != 0) {
            return false;
        }
        const DWORD now = GetTickCount();
        if (now - lastPost >= 100) {
            lastPost = now;
            EnterCriticalSection(&lock);
            current = directory;
            found = count;
            LeaveCriticalSection(&lock);
            PostMessageW(window, kWalkProgress, 0, 0);
        }
        return true;
    }
};

DWORD WINAPI PreviewPage::RunWalk(void* parameter) {
    Walk* walk = static_cast<Walk*>(parameter);
    try {
        const DWORD start = GetTickCount();
        walk->outcome = PreviewJunk(walk->folder, walk->patterns, &walk->items, walk);
        walk->seconds = (GetTickCount() - start) / 1000.0;
    } catch (...) {
        walk->items.clear();
        walk->outcome = PreviewOutcome::kCancelled;
    }
    PostMessageW(walk->window, kWalkDone, 0, 0);
    return 0;
}

PreviewPage::PreviewPage() = default;

PreviewPage::~PreviewPage() { delete walk_; }

void PreviewPage::Create(HWND window) {
    label_ = Add(window, WC_STATICW, "&Folder:", SS_LEFT, kFolderLabel);
    folder_ = Add(window, WC_EDITW, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, kFolderEdit);
    browse_ = Add(window, WC_BUTTONW, "&Browse...", WS_TABSTOP | BS_PUSHBUTTON, kBrowseFolder);
    start_ = Add(window, WC_BUTTONW, "&Preview", WS_TABSTOP | BS_DEFPUSHBUTTON, kStartPreview);
    cancel_ = Add(window, WC_BUTTONW, "Cancel", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, kCancelPreview);
    progress_ = Add(window, WC_STATICW, "Choose a folder: nothing is deleted by the preview.",
                    SS_LEFT | SS_PATHELLIPSIS, kPreviewProgress);
    list_ = Add(window, WC_LISTVIEWW, "",
                WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, kPreviewList);
    SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES,
                 LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    SendMessageW(list_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
    AddColumns(list_, {{"Path", 380}, {"Kind", 70}, {"Size (bytes)", 100}, {"Files", 60}, {"Pattern", 80}});
    totals_ = Add(window, WC_STATICW, "", SS_LEFT, kPreviewTotals);
    csv_ = Add(window, WC_BUTTONW, "Save as &CSV...", WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, kSaveCsv);
    recycle_ = Add(window, WC_BUTTONW, "Send the checked items to the Recycle &Bin",
                   WS_TABSTOP | BS_PUSHBUTTON | WS_DISABLED, kRecycleChecked);
    report_ = Add(window, WC_STATICW, "", SS_LEFT, kRecycleReport);
}

void PreviewPage::Layout(const RECT& area) {
    const int x = area.left + 8, width = area.right - area.left - 16;
    int y = area.top + 8;
    Place(label_, x, y + 4, 44, 18);
    Place(folder_, x + 48, y, width - 48 - 3 * 88, 24);
    Place(browse_, x + width - 3 * 86, y, 82, 24);
    Place(start_, x + width - 2 * 86, y, 82, 24);
    Place(cancel_, x + width - 86, y, 82, 24);
    y += 30;
    Place(progress_, x, y, width, 18);
    y += 22;
    const int bottom = area.bottom - 8;
    Place(list_, x, y, width, bottom - y - 72);
    Place(totals_, x, bottom - 66, width, 18);
    Place(csv_, x, bottom - 44, 120, 26);
    Place(recycle_, x + 128, bottom - 44, 260, 26);
    Place(report_, x, bottom - 16, width, 16);
}

void PreviewPage::Start() {
    if (walk_ != nullptr) {
        return;
    }
    std::unique_ptr<Walk> walk(new Walk);
    walk->window = window_;
    walk->folder = TextOf(folder_);
    ReadJunkSettings(walk->patterns);  // what the command would read now
    items_.clear();
    ShowItems();
    SetText(report_, "");
    walk->thread = CreateThread(nullptr, 0, &RunWalk, walk.get(), 0, nullptr);
    if (walk->thread == nullptr) {
        SetText(progress_, "The walk cannot be started.");
        return;
    }
    walk_ = walk.release();
    EnableWindow(start_, FALSE);
    EnableWindow(cancel_, TRUE);
    EnableWindow(csv_, FALSE);
    EnableWindow(recycle_, FALSE);
    SetText(progress_, "Walking " + walk_->folder);
}

void PreviewPage::Finish() {
    std::unique_ptr<Walk> walk(walk_);
    walk_ = nullptr;
    WaitForSingleObject(walk->thread, INFINITE);
    EnableWindow(start_, TRUE);
    EnableWindow(cancel_, FALSE);
    switch (walk->outcome) {
        case PreviewOutcome::kUnreadable:
            SetText(progress_, "The folder " + walk->folder + " cannot be read.");
            return;
        case PreviewOutcome::kCancelled:
            SetText(progress_, "Cancelled after " + Seconds(walk->seconds) + ": the list is not complete.");
            break;
        case PreviewOutcome::kDone:
            SetText(progress_, "Walked " + walk->folder + " in " + Seconds(walk->seconds) + ".");
            break;
    }
    items_.swap(walk->items);
    patterns_ = walk->patterns;
    seconds_ = walk->seconds;
    sortColumn_ = -1;
    ShowItems();
    EnableWindow(csv_, !items_.empty());
    EnableWindow(recycle_, walk->outcome == PreviewOutcome::kDone && !items_.empty());
}

void PreviewPage::ShowItems() {
    SendMessageW(list_, LVM_SETITEMCOUNT, items_.size(), 0);
    InvalidateRect(list_, nullptr, TRUE);
    ShowTotals();
}

void PreviewPage::ShowTotals() {
    std::vector<PreviewItem> checked;
    for (const PreviewItem& item : items_) {
        if (item.checked) {
            checked.push_back(item);
        }
    }
    SetText(totals_, items_.empty() ? "" : PreviewTotals(items_) + "; checked: " + PreviewTotals(checked));
}

void PreviewPage::Browse() {
    BROWSEINFOW info = {};
    info.hwndOwner = window_;
    info.lpszTitle = L"The folder to preview";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST chosen = SHBrowseForFolderW(&info);
    if (chosen == nullptr) {
        return;
    }
    WCHAR path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(chosen, path)) {
        SetWindowTextW(folder_, path);
    }
    CoTaskMemFree(chosen);
}

void PreviewPage::SaveCsv() {
    std::wstring file(32768, L'\0');
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = window_;
    dialog.lpstrFilter = L"CSV (UTF-8)\0*.csv\0";
    dialog.lpstrFile = &file[0];
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrDefExt = L"csv";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;
    if (!GetSaveFileNameW(&dialog)) {
        return;
    }
    const std::string path = Utf8(file.c_str());
    SetText(report_, WriteTextFile(path, PreviewCsv(items_)) ? "Saved as " + path : "Could not write " + path);
}

// One request of the shell's file operation for every checked item that is
// junk still: one confirmation and one progress window for all of them.
void PreviewPage::Recycle() {
    std::vector<PreviewItem> checked;
    for (const PreviewItem& item : items_) {
        if (item.checked) {
            checked.push_back(item);
        }
    }
    std::vector<std::string> changed;
    const std::vector<std::string> junk = StillJunk(checked, patterns_, &changed);
    std::wstring from;
    for (const std::string& path : junk) {
        std::wstring wide;
        if (ShellPath(path, &wide)) {
            from += wide;
            from += L'\0';
        }
    }
    if (!from.empty()) {
        from += L'\0';
        SHFILEOPSTRUCTW operation = {};
        operation.hwnd = window_;
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.c_str();
        operation.fFlags = FOF_ALLOWUNDO;
        SHFileOperationW(&operation);
    }
    // Rows of the items that went are taken out; the rest stay, checked.
    size_t sent = 0;
    std::vector<PreviewItem> left;
    for (const PreviewItem& item : items_) {
        std::wstring wide;
        const bool gone = std::find(junk.begin(), junk.end(), item.path) != junk.end() &&
                          PlatformPath(item.path, &wide) && GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES;
        if (gone) {
            ++sent;
        } else {
            left.push_back(item);
        }
    }
    items_.swap(left);
    ShowItems();
    std::string report = "Sent " + GroupedNumber(sent) + " to the Recycle Bin.";
    if (!changed.empty()) {
        report += " Left " + GroupedNumber(changed.size()) + " that changed since the preview:";
        for (const std::string& path : changed) {
            report += " " + path;
        }
    }
    SetText(report_, report);
}

void PreviewPage::Toggle(int row) {
    if (row < 0 || static_cast<size_t>(row) >= items_.size()) {
        return;
    }
    items_[static_cast<size_t>(row)].checked = !items_[static_cast<size_t>(row)].checked;
    SendMessageW(list_, LVM_REDRAWITEMS, row, row);
    ShowTotals();
}

void PreviewPage::Sort(int column) {
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    auto key = [column](const PreviewItem& a, const PreviewItem& b) {
        switch (column) {
            case 1: return a.directory < b.directory;
            case 2: return a.size < b.size;
            case 3: return a.files < b.files;
            case 4: return a.pattern < b.pattern;
            default: return a.path < b.path;
        }
    };
    const bool ascending = ascending_;
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const PreviewItem& a, const PreviewItem& b) { return ascending ? key(a, b) : key(b, a); });
    ShowItems();
}

void PreviewPage::OnCommand(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    switch (id) {
        case kStartPreview: Start(); break;
        case kCancelPreview:
            if (walk_ != nullptr) {
                InterlockedExchange(&walk_->cancel, 1);
            }
            break;
        case kBrowseFolder: Browse(); break;
        case kSaveCsv: SaveCsv(); break;
        case kRecycleChecked: Recycle(); break;
        default: break;
    }
}

LRESULT PreviewPage::OnNotify(NMHDR* header) {
    if (header->hwndFrom != list_) {
        return 0;
    }
    switch (header->code) {
        case LVN_GETDISPINFOW: {
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
            if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= items_.size()) {
                return 0;
            }
            const PreviewItem& row = items_[static_cast<size_t>(item.iItem)];
            if ((item.mask & LVIF_TEXT) != 0 && item.cchTextMax > 0) {
                switch (item.iSubItem) {
                    case 0: cell_ = Wide(row.path); break;
                    case 1: cell_ = row.directory ? L"directory" : L"file"; break;
                    case 2: cell_ = Wide(GroupedNumber(row.size)); break;
                    case 3: cell_ = Wide(GroupedNumber(row.files)); break;
                    default: cell_ = Wide(row.pattern); break;
                }
                lstrcpynW(item.pszText, cell_.c_str(), item.cchTextMax);
            }
            if ((item.mask & LVIF_STATE) != 0) {
                item.state = INDEXTOSTATEIMAGEMASK(row.checked ? 2 : 1);
                item.stateMask = LVIS_STATEIMAGEMASK;
            }
            return 0;
        }
        case NM_CLICK: {
            LVHITTESTINFO hit = {};
            DWORD where = GetMessagePos();
            hit.pt.x = static_cast<short>(LOWORD(where));
            hit.pt.y = static_cast<short>(HIWORD(where));
            ScreenToClient(list_, &hit.pt);
            SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if ((hit.flags & LVHT_ONITEMSTATEICON) != 0) {
                Toggle(hit.iItem);
            }
            return 0;
        }
        case LVN_KEYDOWN:
            if (reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey == VK_SPACE) {
                for (int row = SelectedRow(list_); row >= 0;
                     row = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, row, LVNI_SELECTED))) {
                    Toggle(row);
                }
            }
            return 0;
        case LVN_COLUMNCLICK:
            Sort(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
            return 0;
        default:
            return 0;
    }
}

bool PreviewPage::OnMessage(UINT message, WPARAM, LPARAM) {
    if (message == kWalkProgress && walk_ != nullptr) {
        EnterCriticalSection(&walk_->lock);
        const std::string text = GroupedNumber(walk_->found) + " found; walking " + walk_->current;
        LeaveCriticalSection(&walk_->lock);
        SetText(progress_, text);
        return true;
    }
    if (message == kWalkDone && walk_ != nullptr) {
        Finish();
        return true;
    }
    return false;
}
