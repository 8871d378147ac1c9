// "Make Directory!" in Windows 11's menu of a folder or its background.
#ifndef WYX_COMMAND_MAKE_DIR_COMMAND_H
#define WYX_COMMAND_MAKE_DIR_COMMAND_H

#include "command/folder_command.h"
#include "makedir/make_dir.h"

class CMakeDirCommand : public FolderCommand<CMakeDirCommand, kMakeDirCommands> {
private:
    // Modal to the site's window and over it; without one (the platform's
    // surrogate has no window of Explorer's), to the thread's active window.
    void RunInFolder(const std::string& folder, HWND owner) override {
        MakeDirectory(folder, owner != nullptr ? owner : GetActiveWindow(), owner);
    }
};

#endif
