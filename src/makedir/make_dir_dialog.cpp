#include "makedir/make_dir_dialog.h"

#include <string>

#include "platform/paths.h"
#include "platform/wide_text.h"
#include "makedir/dialog_placement.h"
#include "resource_ids.h"

namespace {

ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The longest path that CreateDirectoryW takes in the usual form: room is
// left for a file name of 8.3 characters inside.
const size_t kLongestDirectoryPath = MAX_PATH - 12;

// The path at which the typed name is created: the folder, a backslash and
// the name, read by the file system's own rules.  Where those rules would
// read the folder itself as another one (a name that ends in a dot or a
// blank, a device name), the name is read by the same rules inside a stand-in
// folder of the same depth, and the result reached in the \\?\ form inside
// the chosen folder.  False when no path reaches the chosen folder.
bool DirectoryPath(const std::string& folder, const std::wstring& name, std::wstring* path) {
    switch (FormOf(folder)) {
        case PathForm::kAsIs:
            *path = Wide(folder) + L"\\" + name;
            return true;
        case PathForm::kUnreachable:
            return false;
        case PathForm::kVerbatim:
            break;
    }
    const std::string typed = Utf8(name);
    std::string placeholder;
    const std::wstring stand = Wide(PlaceholderFolder(folder, typed, &placeholder) + "\\" + typed);
    WCHAR normalised[MAX_PATH];
    const DWORD length = GetFullPathNameW(stand.c_str(), MAX_PATH, normalised, nullptr);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    const std::string mapped = MapPlaceholders(folder, placeholder, Utf8(normalised, length));
    if (mapped.empty() || Wide(mapped).size() > kLongestDirectoryPath) {
        return false;
    }
    *path = Wide(VerbatimForm(mapped));
    return true;
}

}  // namespace

const MessageMapLine<CMakeDirDlg> CMakeDirDlg::kMessageMap[3] = {
    {WM_INITDIALOG, kAnyControl, 0, &CMakeDirDlg::OnInitDialog},
    {WM_COMMAND, IDOK, 0, &CMakeDirDlg::OnOK},
    {WM_COMMAND, IDCANCEL, 0, &CMakeDirDlg::OnCancel},
};

CMakeDirDlg::CMakeDirDlg(const std::string& folder, HWND centreOn)
    : ModalDialog(IDD_MAKE_DIRECTORY), folder_(folder), centreOn_(centreOn) {}

bool CMakeDirDlg::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* answer) {
    return DispatchMessageMap(this, kMessageMap, message, wParam, lParam, answer);
}

LRESULT CMakeDirDlg::OnInitDialog(WPARAM, LPARAM, bool&) {
    CentreWindow();
    ShowWindow(Window(), SW_SHOW);
    return TRUE;  // the focus goes to the first tab stop, the name
}

void CMakeDirDlg::CentreWindow() {
    HWND centre = centreOn_;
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
    WCHAR name[MAX_PATH] = {};
    GetWindowTextW(GetDlgItem(Window(), IDC_DIRECTORY_NAME), name, MAX_PATH);
    // A folder and a name of up to 259 characters each do not fit a path of
    // MAX_PATH: the path is held whole, and its creation then fails by the
    // platform's own length limit.
    std::wstring path;
    if (!DirectoryPath(folder_, name, &path) || !CreateDirectoryW(path.c_str(), nullptr)) {
        const std::wstring message = L"Error creating directory [" + Wide(folder_) + L"\\" + name + L"]";
        MessageBoxW(Window(), message.c_str(), L"MakeDir", MB_OK | MB_ICONERROR);
    }
    EndDialog(Window(), IDOK);
    return 0;
}

LRESULT CMakeDirDlg::OnCancel(WPARAM, LPARAM, bool&) {
    EndDialog(Window(), IDCANCEL);
    return 0;
}
