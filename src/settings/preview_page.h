// The preview: a folder walked by the sweep's own rules on a worker thread
// (with progress and Cancel), every item that "Remove Junk!" would send in a
// virtual list with its size, and the checked ones sent to the Recycle Bin
// in one request.
#ifndef WYX_SETTINGS_PREVIEW_PAGE_H
#define WYX_SETTINGS_PREVIEW_PAGE_H

#include "junk/junk_preview.h"
#include "settings/ui.h"

class PreviewPage : public SettingsPageBase {
public:
    PreviewPage();
    ~PreviewPage() override;  // cancels a walk and waits for it

    void Create(HWND window) override;
    void Layout(const RECT& area) override;
    void OnCommand(int id, int code) override;
    LRESULT OnNotify(NMHDR* header) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Walk;
    static DWORD WINAPI RunWalk(void* walk);

    void Start();
    void Finish();
    void Browse();
    void SaveCsv();
    void Recycle();
    void Toggle(int row);
    void Sort(int column);
    void ShowItems();
    void ShowTotals();

    HWND label_ = nullptr, folder_ = nullptr, browse_ = nullptr, start_ = nullptr, cancel_ = nullptr;
    HWND progress_ = nullptr, list_ = nullptr, totals_ = nullptr, csv_ = nullptr, recycle_ = nullptr;
    HWND report_ = nullptr;
    Walk* walk_ = nullptr;  // the running walk, owned
    std::vector<PreviewItem> items_;
    JunkPatterns patterns_;  // the ones the items were found by
    double seconds_ = 0;
    int sortColumn_ = -1;
    bool ascending_ = true;
    std::wstring cell_;  // the text a list row asked for last
};

#endif
