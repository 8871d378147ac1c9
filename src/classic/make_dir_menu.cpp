#include "classic/make_dir_menu.h"

const ContractTrace CMakeDir::kTrace = {"CMakeDir ctor\n", nullptr, nullptr, nullptr};

void CMakeDir::RunInFolder(UINT /*offset*/, const std::string& folder,
                           const CMINVOKECOMMANDINFO* invocation) {
    // Modal to the thread's active window, over the window that asked.
    MakeDirectory(folder, GetActiveWindow(), invocation != nullptr ? invocation->hwnd : nullptr);
}
