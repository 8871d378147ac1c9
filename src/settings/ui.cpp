#include "settings/ui.h"

#include "platform/wide_text.h"

HWND MakeControl(HWND window, const wchar_t* windowClass, const std::string& text, DWORD style, int id,
                 DWORD extendedStyle) {
    HWND control = CreateWindowExW(extendedStyle, windowClass, Wide(text).c_str(),
                                   WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 10, 10, window,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)),
                                   nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

std::string TextOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(control, &text[0], length + 1);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return Utf8(text);
}

void SetText(HWND control, const std::string& text) { SetWindowTextW(control, Wide(text).c_str()); }

void AddColumns(HWND list, const std::vector<std::pair<const char*, int>>& columns) {
    for (size_t k = 0; k < columns.size(); ++k) {
        std::wstring name = Wide(columns[k].first);
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = &name[0];
        column.cx = columns[k].second;
        SendMessageW(list, LVM_INSERTCOLUMNW, k, reinterpret_cast<LPARAM>(&column));
    }
}

int SelectedRow(HWND list) {
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SettingsPageBase::Show(bool shown) {
    for (HWND control : controls_) {
        ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
    }
    if (shown) {
        Shown();
    }
}

HWND SettingsPageBase::Add(HWND window, const wchar_t* windowClass, const std::string& text, DWORD style,
                           int id, DWORD extendedStyle) {
    window_ = window;
    HWND control = MakeControl(window, windowClass, text, style, id, extendedStyle);
    controls_.push_back(control);
    return control;
}

void SettingsPageBase::Place(HWND control, int x, int y, int width, int height) {
    MoveWindow(control, x, y, width > 0 ? width : 0, height > 0 ? height : 0, TRUE);
}
