#include "categories/link_failure_dialog.h"

#include <commctrl.h>

#include "platform/wide_text.h"
#include "resource_ids.h"

const MessageMapLine<CLinkFailureDlg> CLinkFailureDlg::kMessageMap[3] = {
    {WM_INITDIALOG, kAnyControl, 0, &CLinkFailureDlg::OnInitDialog},
    {WM_NOTIFY, IDC_FAILED_LINKS, LVN_ITEMCHANGED, &CLinkFailureDlg::OnItemChanged},
    {WM_COMMAND, IDOK, 0, &CLinkFailureDlg::OnOK},
};

CLinkFailureDlg::CLinkFailureDlg(const std::vector<std::string>& failedLinks)
    : ModalDialog(IDD_LINK_FAILURES), failedLinks_(failedLinks) {}

bool CLinkFailureDlg::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    return DispatchMessageMap(this, kMessageMap, message, wParam, lParam, answer);
}

LRESULT CLinkFailureDlg::OnInitDialog(WPARAM, LPARAM, bool&) {
    listView_ = GetDlgItem(Window(), IDC_FAILED_LINKS);

    char title[] = "Filename";
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.pszText = title;
    SendMessageA(listView_, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    // The only column, and so the last: it fills the list view's width.
    SendMessageA(listView_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(LVSCW_AUTOSIZE_USEHEADER, 0));

    ShowWindow(Window(), SW_SHOW);

    // Rows go in with drawing held back: a long list fills at once.
    SendMessageA(listView_, WM_SETREDRAW, FALSE, 0);
    int row = 0;
    for (const std::string& link : failedLinks_) {
        std::wstring text = Wide(link);  // each path as the file system names it
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row++;
        item.iSubItem = 0;
        item.pszText = &text[0];
        SendMessageW(listView_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(listView_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(listView_, nullptr, TRUE);
    EnableWindow(GetDlgItem(Window(), IDOK), TRUE);
    return TRUE;  // the focus goes to the first tab stop, OK
}

LRESULT CLinkFailureDlg::OnItemChanged(WPARAM, LPARAM lParam, bool& handled) {
    const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    if (change->iItem == -1) {
        handled = false;
        return 0;
    }
    if (change->uNewState & LVIS_SELECTED) {
        // Selecting a row reads its value and has no further effect.
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = change->iItem;
        SendMessageA(listView_, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    return 0;
}

LRESULT CLinkFailureDlg::OnOK(WPARAM, LPARAM, bool&) {
    EndDialog(Window(), IDOK);
    return 0;
}
