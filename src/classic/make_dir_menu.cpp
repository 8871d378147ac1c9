#include "classic/make_dir_menu.h"

const ContractTrace CMakeDir::kTrace = {"CMakeDir ctor\n", nullptr, nullptr, nullptr};

void CMakeDir::RunInFolder(UINT /*offset*/, const std::string& folder,
                           const CMINVOKECOMMANDINFO* invocation) {
    MakeDirectory(folder, invocation != nullptr ? invocation->hwnd : nullptr);
}
