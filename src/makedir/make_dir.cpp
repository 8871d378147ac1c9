#include "makedir/make_dir.h"

#include "makedir/make_dir_dialog.h"

void MakeDirectory(const std::string& folder, HWND owner, HWND centreOn) {
    CMakeDirDlg dialog(folder, centreOn);
    dialog.DoModal(owner, 0);
}
