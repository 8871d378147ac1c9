// The junk patterns as the handler reads them for the current user, edited
// one pattern a row, written only by Save.
#ifndef WYX_SETTINGS_PATTERNS_PAGE_H
#define WYX_SETTINGS_PATTERNS_PAGE_H

#include "junk/junk_settings.h"
#include "settings/ui.h"

class PatternsPage : public SettingsPageBase {
public:
    void Create(HWND window) override;
    void Layout(const RECT& area) override;
    void OnCommand(int id, int code) override;
    LRESULT OnNotify(NMHDR* header) override;

private:
    struct Side {
        bool directories;
        HWND label, list, edit, add, change, remove;
    };
    std::vector<std::string>& PatternsOf(const Side& side);
    void Load();
    void Fill(const Side& side);
    void Edited(const std::string& state);
    void AddPatterns(const Side& side, bool replaceSelected);
    void Remove(const Side& side);

    Side sides_[2] = {};
    HWND source_ = nullptr, reset_ = nullptr, save_ = nullptr, state_ = nullptr;
    JunkPatterns patterns_;
};

#endif
