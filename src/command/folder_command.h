// The commands of Windows 11's menu that act in one folder (the folder of a
// background, or the one folder chosen) and have one row of text: "Remove
// Junk!" and "Make Directory!", the one row of their table.
#ifndef WYX_COMMAND_FOLDER_COMMAND_H
#define WYX_COMMAND_FOLDER_COMMAND_H

#include "command/explorer_command.h"
#include "shell/menu_command.h"

template <class T, const auto& Commands>
class FolderCommand : public ExplorerCommandBase, public ExplorerCommandInterfaces<T> {
protected:
    FolderCommand() : ExplorerCommandBase(Commands[0]) {}

private:
    // What the command does in folder (UTF-8, never empty).
    virtual void RunInFolder(const std::string& folder, HWND owner) = 0;

    bool ShownFor(const std::vector<ChosenItem>& items) const final { return IsOneFolder(items); }
    void Run(const std::vector<std::string>& paths, HWND owner) final { RunInFolder(paths.front(), owner); }
};

#endif
