// CLinkFailureDlg: "Error creating links", the modal dialog that lists the
// link paths that could not be made, one row each under "Filename".  Only
// OK (or Enter) closes it.
#ifndef WYX_CATEGORIES_LINK_FAILURE_DIALOG_H
#define WYX_CATEGORIES_LINK_FAILURE_DIALOG_H

#include <windows.h>

#include <string>
#include <vector>

#include "platform/modal_dialog.h"

class CLinkFailureDlg final : public ModalDialog {
public:
    explicit CLinkFailureDlg(const std::vector<std::string>& failedLinks);

private:
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

    LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnItemChanged(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnOK(WPARAM wParam, LPARAM lParam, bool& handled);

    static const MessageMapLine<CLinkFailureDlg> kMessageMap[3];

    HWND listView_ = nullptr;
    std::vector<std::string> failedLinks_;
};

#endif
