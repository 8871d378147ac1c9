// Small pieces of the Win32 user interface that the pages share.
#ifndef WYX_SETTINGS_UI_H
#define WYX_SETTINGS_UI_H

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

// A child control of window with the dialog font, its text UTF-8.
HWND MakeControl(HWND window, const wchar_t* windowClass, const std::string& text, DWORD style, int id,
                 DWORD extendedStyle = 0);
std::string TextOf(HWND control);
void SetText(HWND control, const std::string& text);

// A report-style list view's columns: names and widths.
void AddColumns(HWND list, const std::vector<std::pair<const char*, int>>& columns);
// The first selected row, or -1.
int SelectedRow(HWND list);

// A page of the window: the controls it made, shown only while its tab is.
class SettingsPageBase {
public:
    virtual ~SettingsPageBase() = default;
    virtual void Create(HWND window) = 0;
    virtual void Layout(const RECT& area) = 0;
    virtual void OnCommand(int /*id*/, int /*code*/) {}
    virtual LRESULT OnNotify(NMHDR* /*header*/) { return 0; }
    // A message of the page's own (WM_APP and later); true when taken.
    virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM) { return false; }
    virtual void Shown() {}
    void Show(bool shown);

protected:
    HWND Add(HWND window, const wchar_t* windowClass, const std::string& text, DWORD style, int id,
             DWORD extendedStyle = 0);
    static void Place(HWND control, int x, int y, int width, int height);

    HWND window_ = nullptr;
    std::vector<HWND> controls_;
};

#endif
