// "Remove Junk!": sweeps a folder's tree and hands every build by-product to
// the shell's delete operation.
#ifndef WYX_JUNK_REMOVE_JUNK_H
#define WYX_JUNK_REMOVE_JUNK_H

#include <string>

#include "junk/junk_settings.h"
#include "resource_ids.h"
#include "shell/menu_command.h"

inline constexpr MenuCommand kRemoveJunkCommands[] = {
    {"Remove Junk!", "Remove Junk ", IDB_REMOVEJUNK, IDI_REMOVEJUNK},
};

// Sweeps folder (UTF-8, never empty) with the patterns read from the
// settings.
void SweepJunk(const std::string& folder, const JunkPatterns& patterns);

#endif
