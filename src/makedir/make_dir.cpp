#include "makedir/make_dir.h"

#include "makedir/make_dir_dialog.h"

const ContractTrace CMakeDir::kTrace = {"CMakeDir ctor\n", nullptr, nullptr, nullptr};

void CMakeDir::RunInFolder(UINT /*offset*/, const std::string& folder,
                           const CMINVOKECOMMANDINFO* invocation) {
    CMakeDirDlg dialog(folder, invocation);
    dialog.DoModal(GetActiveWindow(), 0);
}
