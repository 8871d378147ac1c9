#include "shell_support.h"

#include <commctrl.h>

#include <cstdio>

#include "platform/wide_text.h"
#include "resources/resource_ids.h"

ConfirmationAnswerer::ConfirmationAnswerer(const char* typed, HWND host)
    : typed_(typed), host_(FullHandle(host)), watch_([this](HWND dialog) { return Offer(dialog); }) {}

bool ConfirmationAnswerer::Offer(HWND dialog) {
    const int answer = GetDlgItem(dialog, IDYES) != nullptr ? IDYES : IDOK;
    if (GetDlgItem(dialog, answer) == nullptr) {
        return false;  // nothing to press (a progress window, say)
    }
    std::string shown = ConfirmationQuestion(dialog);
    for (const std::string& text : StaticTexts(dialog)) {
        shown += (shown.empty() ? "" : " ") + text;
    }
    HWND name = GetDlgItem(dialog, IDC_DIRECTORY_NAME);
    if (name != nullptr && typed_ != nullptr) {
        SetWindowTextW(name, Wide(typed_).c_str());
        shown += "\n      typed \"" + std::string(typed_) + "\"";
    }
    if (HWND list = FindWindowExA(dialog, nullptr, "SysListView32", nullptr)) {
        for (const std::string& row : ListRows(list)) {
            shown += "\n      " + row;
        }
    }
    const bool owned = host_ != nullptr && OwnerOf(dialog) == host_;
    std::printf("    the dialog \"%s\"%s shows: %s\n      -> %s\n", WindowText(dialog).c_str(),
                owned ? " (owned by the host's window)" : "", shown.c_str(), answer == IDYES ? "Yes" : "OK");
    std::fflush(stdout);
    PressButton(dialog, answer);
    return true;
}

UINT ChooseFromMenu(HMENU menu, HWND owner) {
    SetForegroundWindow(owner);
    POINT cursor = {200, 200};
    GetCursorPos(&cursor);
    return static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner,
                                            nullptr));
}
