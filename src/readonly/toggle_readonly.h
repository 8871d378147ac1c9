// "RO!" and "RW!": setting or clearing the read-only attribute of every item
// chosen, files and folders alike.
#ifndef WYX_READONLY_TOGGLE_READONLY_H
#define WYX_READONLY_TOGGLE_READONLY_H

#include <string>
#include <vector>

#include "resource_ids.h"
#include "shell/menu_command.h"

enum ReadonlyCommand : unsigned { kMakeReadonly = 0, kMakeReadWrite = 1 };

inline constexpr MenuCommand kToggleReadonlyCommands[] = {
    {"RO!", "Make file readonly", IDB_READONLY, IDI_READONLY},
    {"RW!", "Make file read/write", IDB_READWRITE, IDI_READWRITE},
};

// The command at offset on every path (UTF-8), in order.
void RunReadonlyCommand(ReadonlyCommand command, const std::vector<std::string>& paths);

void MakeReadonly(const std::string& path);
void MakeReadWrite(const std::string& path);

#endif
