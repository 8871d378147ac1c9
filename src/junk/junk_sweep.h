// The sweep of one folder tree: depth first, every entry's name tested
// against the junk patterns, every match handed to the shell's delete
// operation as a request of its own.  A matching directory is deleted whole
// and not entered; the folder the sweep starts at is never tested.  Links
// and junctions to directories are entered like directories, but never into
// a directory that the walk is inside or has entered since it met its first
// link, so a tree that links to itself is walked once.
#ifndef WYX_JUNK_JUNK_SWEEP_H
#define WYX_JUNK_JUNK_SWEEP_H

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "junk/directory_identity.h"
#include "junk/junk_settings.h"

// The shell's file operation; the sweep calls it once for every deletion.
typedef int(WINAPI* ShellFileOperation)(SHFILEOPSTRUCTW* operation);

class JunkSweep {
public:
    JunkSweep(const JunkPatterns& patterns, ShellFileOperation fileOperation = &SHFileOperationW);

    // Sweeps the tree below directory (UTF-8, taken as it is, trailing
    // backslash or not).
    void SweepDirectory(const std::string& directory);

private:
    JunkSweep(const JunkPatterns& patterns, ShellFileOperation fileOperation,
              VisitedDirectories* visited, JunkSweep* parent);

    void Sweep(const std::string& directory, bool throughLink);
    void RecordEnclosingDirectories();

    void VisitEntry(const WIN32_FIND_DATAW& entry);
    void DeleteJunkFile(const std::string& path);
    void DeleteJunkDirectory(const std::string& path);
    void Delete(const std::string& path, const wchar_t* progressTitle);

    std::string root_;
    JunkPatterns patterns_;  // this sweep's own copy of the lists
    ShellFileOperation fileOperation_;
    std::unique_ptr<VisitedDirectories> ownVisited_;  // held by the outermost sweep
    VisitedDirectories* visited_;                     // shared by every level of it
    JunkSweep* parent_;         // the sweep of the enclosing directory
    bool recorded_ = false;     // root_ is among the visited directories
};

#endif
