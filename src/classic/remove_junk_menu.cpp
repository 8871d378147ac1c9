#include "classic/remove_junk_menu.h"

const ContractTrace CRemoveJunk::kTrace = {
    nullptr, "CRemoveJunk::Initialize\n", "CRemoveJunk::GetCommandString\n", nullptr};

CRemoveJunk::CRemoveJunk() { ReadJunkSettings(patterns_); }

void CRemoveJunk::RunInFolder(UINT /*offset*/, const std::string& folder,
                              const CMINVOKECOMMANDINFO* /*invocation*/) {
    SweepJunk(folder, patterns_);
}
