// "Remove Junk!" in Windows 11's menu of a folder or its background.
#ifndef WYX_COMMAND_REMOVE_JUNK_COMMAND_H
#define WYX_COMMAND_REMOVE_JUNK_COMMAND_H

#include "command/folder_command.h"
#include "junk/remove_junk.h"

class CRemoveJunkCommand : public FolderCommand<CRemoveJunkCommand, kRemoveJunkCommands> {
private:
    // The patterns are read when the command runs: nothing is read while
    // the menu is being shown.
    void RunInFolder(const std::string& folder, HWND /*owner*/) override {
        JunkPatterns patterns;
        ReadJunkSettings(patterns);
        SweepJunk(folder, patterns);
    }
};

#endif
