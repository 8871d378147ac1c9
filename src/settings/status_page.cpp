#include "settings/status_page.h"

#include "settings/installation_status.h"
#include "settings/settings_window.h"

void StatusPage::Create(HWND window) {
    text_ = Add(window, WC_EDITW, "",
                WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                    ES_AUTOHSCROLL,
                kStatusText);
    refresh_ = Add(window, WC_BUTTONW, "&Look again", WS_TABSTOP | BS_PUSHBUTTON, kRefreshStatus);
}

void StatusPage::Layout(const RECT& area) {
    Place(text_, area.left + 8, area.top + 8, area.right - area.left - 16, area.bottom - area.top - 50);
    Place(refresh_, area.left + 8, area.bottom - 36, 110, 26);
}

void StatusPage::Shown() { SetText(text_, StatusText(InstallationStatus())); }

void StatusPage::OnCommand(int id, int code) {
    if (id == kRefreshStatus && code == BN_CLICKED) {
        Shown();
    }
}
