#include "settings/patterns_page.h"

#include "platform/wide_text.h"
#include "junk/pattern_check.h"
#include "junk/pattern_list.h"
#include "settings/patterns_report.h"
#include "settings/settings_window.h"

void PatternsPage::Create(HWND window) {
    source_ = Add(window, WC_STATICW, "", SS_LEFT, kPatternSource);
    const int ids[2][6] = {{kDirectoryLabel, kDirectoryList, kDirectoryEdit, kDirectoryAdd, kDirectoryChange,
                            kDirectoryRemove},
                           {kFileLabel, kFileList, kFileEdit, kFileAdd, kFileChange, kFileRemove}};
    const char* labels[2] = {"Directories: the whole name, the case of A to Z not counting",
                             "Files: the whole name, or * and an ending (*.ncb); case counts"};
    for (int k = 0; k < 2; ++k) {
        Side& side = sides_[k];
        side.directories = k == 0;
        side.label = Add(window, WC_STATICW, labels[k], SS_LEFT, ids[k][0]);
        side.list = Add(window, WC_LISTVIEWW, "",
                        WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, ids[k][1]);
        SendMessageW(side.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        AddColumns(side.list, {{"Pattern", 110}, {"Never matches because", 600}});
        side.edit = Add(window, WC_EDITW, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, ids[k][2]);
        side.add = Add(window, WC_BUTTONW, "&Add", WS_TABSTOP | BS_PUSHBUTTON, ids[k][3]);
        side.change = Add(window, WC_BUTTONW, "C&hange", WS_TABSTOP | BS_PUSHBUTTON, ids[k][4]);
        side.remove = Add(window, WC_BUTTONW, "&Remove", WS_TABSTOP | BS_PUSHBUTTON, ids[k][5]);
    }
    reset_ = Add(window, WC_BUTTONW, "Reset to the &defaults", WS_TABSTOP | BS_PUSHBUTTON, kResetPatterns);
    save_ = Add(window, WC_BUTTONW, "&Save", WS_TABSTOP | BS_PUSHBUTTON, kSavePatterns);
    state_ = Add(window, WC_STATICW, "", SS_LEFT, kPatternState);
    Load();
}

void PatternsPage::Layout(const RECT& area) {
    const int x = area.left + 8, width = area.right - area.left - 16;
    int y = area.top + 8;
    Place(source_, x, y, width, 32);
    y += 36;
    const int half = (area.bottom - y - 44) / 2;
    for (const Side& side : sides_) {
        Place(side.label, x, y, width, 16);
        Place(side.list, x, y + 18, width - 96, half - 50);
        Place(side.edit, x, y + half - 28, width - 96, 22);
        Place(side.add, x + width - 88, y + 18, 88, 24);
        Place(side.change, x + width - 88, y + 46, 88, 24);
        Place(side.remove, x + width - 88, y + 74, 88, 24);
        y += half;
    }
    Place(reset_, x, y + 8, 150, 26);
    Place(save_, x + 158, y + 8, 90, 26);
    Place(state_, x + 256, y + 13, width - 256, 20);
}

std::vector<std::string>& PatternsPage::PatternsOf(const Side& side) {
    return side.directories ? patterns_.directories : patterns_.files;
}

void PatternsPage::Load() {
    patterns_ = JunkPatterns();
    SetText(source_, PatternSourceText(ReadJunkSettings(patterns_)));
    for (const Side& side : sides_) {
        Fill(side);
    }
}

void PatternsPage::Fill(const Side& side) {
    SendMessageW(side.list, LVM_DELETEALLITEMS, 0, 0);
    const std::vector<std::string>& patterns = PatternsOf(side);
    for (size_t row = 0; row < patterns.size(); ++row) {
        std::wstring texts[2] = {Wide(patterns[row]), Wide(WhyNeverMatches(patterns[row], side.directories))};
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(row);
        item.pszText = &texts[0][0];
        SendMessageW(side.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 1;
        item.pszText = &texts[1][0];
        SendMessageW(side.list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    }
}

void PatternsPage::Edited(const std::string& state) { SetText(state_, state); }

// The typed text as patterns: semicolons separate them, as in the stored
// value; empty items are left out.
void PatternsPage::AddPatterns(const Side& side, bool replaceSelected) {
    std::vector<std::string> typed, items;
    SplitPatternList(TextOf(side.edit), items);
    for (const std::string& item : items) {
        if (!item.empty()) {
            typed.push_back(item);
        }
    }
    std::vector<std::string>& patterns = PatternsOf(side);
    const int selected = SelectedRow(side.list);
    if (typed.empty() || (replaceSelected && selected < 0)) {
        return;
    }
    auto at = patterns.end();
    if (replaceSelected) {
        at = patterns.erase(patterns.begin() + selected);
    }
    patterns.insert(at, typed.begin(), typed.end());
    Fill(side);
    SetText(side.edit, "");
    Edited("Changed: nothing is written until you save.");
}

void PatternsPage::Remove(const Side& side) {
    const int selected = SelectedRow(side.list);
    if (selected < 0) {
        return;
    }
    std::vector<std::string>& patterns = PatternsOf(side);
    patterns.erase(patterns.begin() + selected);
    Fill(side);
    Edited("Changed: nothing is written until you save.");
}

void PatternsPage::OnCommand(int id, int code) {
    if (code != BN_CLICKED) {
        return;
    }
    for (const Side& side : sides_) {
        if (id == GetDlgCtrlID(side.add)) AddPatterns(side, false);
        if (id == GetDlgCtrlID(side.change)) AddPatterns(side, true);
        if (id == GetDlgCtrlID(side.remove)) Remove(side);
    }
    if (id == kResetPatterns) {
        patterns_ = JunkPatterns();
        SplitPatternList(kJunkDefaultDirectories, patterns_.directories);
        SplitPatternList(kJunkDefaultFiles, patterns_.files);
        for (const Side& side : sides_) {
            Fill(side);
        }
        Edited("The defaults: nothing is written until you save.");
    }
    if (id == kSavePatterns) {
        if (!WriteJunkSettings(patterns_)) {
            Edited("Could not save: the settings key cannot be written.");
            return;
        }
        Load();
        Edited("Saved: \"Remove Junk!\" uses these from its next menu on.");
    }
}

LRESULT PatternsPage::OnNotify(NMHDR* header) {
    if (header->code != LVN_ITEMCHANGED) {
        return 0;
    }
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(header);
    for (const Side& side : sides_) {
        if (header->hwndFrom == side.list && (change->uNewState & LVIS_SELECTED) != 0 && change->iItem >= 0 &&
            static_cast<size_t>(change->iItem) < PatternsOf(side).size()) {
            SetText(side.edit, PatternsOf(side)[static_cast<size_t>(change->iItem)]);
        }
    }
    return 0;
}
