// Why is a menu item missing: the installation's status, line by line.
#ifndef WYX_SETTINGS_STATUS_PAGE_H
#define WYX_SETTINGS_STATUS_PAGE_H

#include "settings/ui.h"

class StatusPage : public SettingsPageBase {
public:
    void Create(HWND window) override;
    void Layout(const RECT& area) override;
    void OnCommand(int id, int code) override;
    void Shown() override;

private:
    HWND text_ = nullptr, refresh_ = nullptr;
};

#endif
