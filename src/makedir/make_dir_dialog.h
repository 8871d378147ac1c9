// CMakeDirDlg: "Make a new directory", the modal dialog that asks for a name
// and creates that directory in the handler's folder.  A failure is reported
// in a message box; the dialog closes after OK either way.
#ifndef WYX_MAKEDIR_MAKE_DIR_DIALOG_H
#define WYX_MAKEDIR_MAKE_DIR_DIALOG_H

#include <windows.h>

#include <string>

#include "platform/modal_dialog.h"

class CMakeDirDlg final : public ModalDialog {
public:
    CMakeDirDlg(const std::string& folder, HWND centreOn);

private:
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) override;

    LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnOK(WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT OnCancel(WPARAM wParam, LPARAM lParam, bool& handled);
    void CentreWindow();

    static const MessageMapLine<CMakeDirDlg> kMessageMap[3];

    const std::string& folder_;  // the handler's, in UTF-8
    HWND centreOn_;  // the window it is shown over, if any
};

#endif
