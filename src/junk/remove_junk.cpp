#include "junk/remove_junk.h"

#include "junk/junk_sweep.h"

void SweepJunk(const std::string& folder, const JunkPatterns& patterns) {
    JunkSweep(patterns).SweepDirectory(folder);
}
