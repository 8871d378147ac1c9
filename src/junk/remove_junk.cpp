#include "junk/remove_junk.h"

#include "junk/junk_sweep.h"

const ContractTrace CRemoveJunk::kTrace = {
    nullptr, "CRemoveJunk::Initialize\n", "CRemoveJunk::GetCommandString\n", nullptr};

CRemoveJunk::CRemoveJunk() { ReadJunkSettings(patterns_); }

void CRemoveJunk::RunInFolder(UINT /*offset*/, const std::string& folder,
                              const CMINVOKECOMMANDINFO* /*invocation*/) {
    // Without a folder from Initialize there is nothing to sweep: an empty
    // path would name the root of the current drive.
    if (folder.empty()) {
        return;
    }
    JunkSweep(patterns_).SweepDirectory(folder);
}
