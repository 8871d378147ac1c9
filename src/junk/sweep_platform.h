// What the sweep needs of the platform beyond listing directories, and what
// it must know of the shell's delete operation.
#ifndef WYX_JUNK_SWEEP_PLATFORM_H
#define WYX_JUNK_SWEEP_PLATFORM_H

#include <windows.h>
#include <shellapi.h>

#include "junk/directory_identity.h"

// The shell's file operation; the sweep calls it once for every deletion.
typedef int(WINAPI* ShellFileOperation)(SHFILEOPSTRUCTW* operation);

struct SweepPlatform {
    ShellFileOperation fileOperation;
    // Whether the shell's delete acts on what a link leads to, when it is
    // handed the link or a directory that holds one: Wine's does (a link
    // to a file sends that file to the trash, a link to a directory has the
    // directory's contents deleted for good where there is no trash), and so
    // did Windows' own before Vista with junctions; from Vista on the shell
    // removes the link itself.
    bool deleteFollowsLinks;
    // Real paths, where the system can give them (Vista and later, Wine);
    // null elsewhere, where a sweep tells directories apart by identity.
    FinalPathFunction finalPath;

    // The platform that the DLL runs on, with the given file operation.
    static SweepPlatform Current(ShellFileOperation fileOperation = &SHFileOperationW);
};

#endif
