#include "junk/remove_junk.h"

#include "junk/junk_sweep.h"

const ContractTrace CRemoveJunk::kTrace = {
    nullptr, "CRemoveJunk::Initialize\n", "CRemoveJunk::GetCommandString\n", nullptr};

CRemoveJunk::CRemoveJunk() { ReadJunkSettings(patterns_); }

void CRemoveJunk::RunInFolder(UINT /*offset*/, const std::string& folder,
                              const CMINVOKECOMMANDINFO* /*invocation*/) {
    JunkSweep(patterns_).SweepDirectory(folder);
}
