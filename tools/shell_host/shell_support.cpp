#include "shell_support.h"

#include <commctrl.h>

#include <cstdio>

#include "platform/wide_text.h"
#include "resources/resource_ids.h"

ConfirmationAnswerer::ConfirmationAnswerer(const char* typed)
    : typed_(typed), watch_([this](HWND dialog) { return Offer(dialog); }) {}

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
    std::printf("    the dialog \"%s\" shows: %s\n      -> %s\n", WindowText(dialog).c_str(), shown.c_str(),
                answer == IDYES ? "Yes" : "OK");
    std::fflush(stdout);
    PressButton(dialog, answer);
    return true;
}
