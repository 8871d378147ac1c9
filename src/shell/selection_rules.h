// Which selections a handler's command is offered for, over plain strings:
// Windows 11's menu asks each command at every right-click (GetState), and
// the answer must follow the classic handler's registration without looking
// at the disk.
#ifndef WYX_SHELL_SELECTION_RULES_H
#define WYX_SHELL_SELECTION_RULES_H

#include <string>
#include <vector>

// One chosen item as the shell describes it.
struct ChosenItem {
    std::string path;  // UTF-8; empty for an item outside the file system
    bool folder;       // a folder (a directory, or a drive's root)
};

// The paths of the items that have one, in order.
std::vector<std::string> PathsOf(const std::vector<ChosenItem>& items);

// One folder of the file system: the folder of a background menu, or the
// one folder chosen (MakeDir, RemoveJunk).
bool IsOneFolder(const std::vector<ChosenItem>& items);

// At least one item of the file system (ToggleReadonly).
bool HasFileSystemItem(const std::vector<ChosenItem>& items);

// The extension of a path's last name, with its dot ("" when it has none).
std::string ExtensionOf(const std::string& path);

#endif
