// What a person sees of the registered handlers: the shell host of a build
// (wyx_host.exe, playing Explorer or a program's file dialog of its
// bitness) showing the menus of the four kinds of item, and running each
// command, judged on disk.  The menu of a song needs .mp3 files to be of the
// type Winamp.File, as a media player has it.
#ifndef WYX_TESTS_HOST_CHECKS_H
#define WYX_TESTS_HOST_CHECKS_H

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

// The host beside a DLL of the build tree of its bitness.
std::string HostBeside(const std::string& dll);

// A kind of item, with the items its menu must hold.
struct MenuKind {
    const char* name;
    // Makes the item below folder; gives the host's arguments.
    Arguments (*make)(const TempFolder& folder);
    std::vector<std::string> items;
};
extern const std::vector<MenuKind> kMenuKinds;

// The host shows a menu and every item of kind in it.
void ExpectMenuItems(const ProgramRun& run, const MenuKind& kind);

// A command run through a host with --invoke and --yes.
struct HostCommand {
    const char* item;
    // Makes what the command works on; gives the host's arguments after
    // --invoke ITEM --yes.
    Arguments (*make)(const TempFolder& folder);
    // Whether the disk shows the command's effect.
    bool (*done)(const TempFolder& folder);
};
extern const std::vector<HostCommand> kHostCommands;

// Runs command through host, in a temporary folder with a trash of its own,
// and expects its effect on disk.
void ExpectCommandDone(const std::string& host, const HostCommand& command);

#endif
