#include "makedir/make_dir_dialog.h"

#include <string>

#include "makedir/dialog_placement.h"
#include "resource_ids.h"

namespace {

const int kNameEdit = 202;

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

const MessageMapLine<CMakeDirDlg> CMakeDirDlg::kMessageMap[3] = {
    {WM_INITDIALOG, kAnyControl, 0, &CMakeDirDlg::OnInitDialog},
    {WM_COMMAND, IDOK, 0, &CMakeDirDlg::OnOK},
    {WM_COMMAND, IDCANCEL, 0, &CMakeDirDlg::OnCancel},
};

CMakeDirDlg::CMakeDirDlg(const char (&folder)[MAX_PATH], const CMINVOKECOMMANDINFO* invocation)
    : ModalDialog(IDD_MAKE_DIRECTORY), folder_(folder), invocation_(invocation) {}

bool CMakeDirDlg::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    return DispatchMessageMap(this, kMessageMap, message, wParam, lParam, answer);
}

LRESULT CMakeDirDlg::OnInitDialog(WPARAM, LPARAM, bool&) {
    CentreWindow();
    ShowWindow(Window(), SW_SHOW);
    return TRUE;  // the focus goes to the first tab stop, the name
}

void CMakeDirDlg::CentreWindow() {
    HWND centre = invocation_ != nullptr ? invocation_->hwnd : nullptr;
    if (centre == nullptr) {
        centre = GetWindow(Window(), GW_OWNER);
    }
    RECT workArea = {};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    RECT reference = workArea;
    if (centre != nullptr && IsWindowVisible(centre) && !IsIconic(centre)) {
        GetWindowRect(centre, &reference);
    }
    RECT dialog = {};
    GetWindowRect(Window(), &dialog);
    ScreenPoint place = CentreDialog(dialog.right - dialog.left, dialog.bottom - dialog.top,
                                  FromRect(reference), FromRect(workArea));
    SetWindowPos(Window(), nullptr, place.left, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CMakeDirDlg::OnOK(WPARAM, LPARAM, bool&) {
    char name[MAX_PATH] = {};
    GetWindowTextA(GetDlgItem(Window(), kNameEdit), name, MAX_PATH);
    // A folder and a name of up to 259 characters each do not fit a path of
    // MAX_PATH: the path is held whole, and its creation then fails by the
    // platform's own length limit.
    std::string path = folder_;
    path += '\\';
    path += name;
    if (!CreateDirectoryA(path.c_str(), nullptr)) {
        std::string message = "Error creating directory [" + path + "]";
        MessageBoxA(Window(), message.c_str(), "MakeDir", MB_OK | MB_ICONERROR);
    }
    EndDialog(Window(), IDOK);
    return 0;
}

LRESULT CMakeDirDlg::OnCancel(WPARAM, LPARAM, bool&) {
    EndDialog(Window(), IDCANCEL);
    return 0;
}
