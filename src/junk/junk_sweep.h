// The sweep of one folder tree: depth first, every entry's name tested
// against the junk patterns, every match handed to the shell's delete
// operation as a request of its own.  A matching directory is deleted whole
// and not entered; the folder the sweep starts at is never tested.
#ifndef WYX_JUNK_JUNK_SWEEP_H
#define WYX_JUNK_JUNK_SWEEP_H

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "junk/junk_settings.h"

// The shell's file operation; the sweep calls it once for every deletion.
typedef int(WINAPI* ShellFileOperation)(SHFILEOPSTRUCTA* operation);

class JunkSweep {
public:
    JunkSweep(const JunkPatterns& patterns, ShellFileOperation fileOperation = &SHFileOperationA);

    // Sweeps the tree below directory (taken as it is, trailing backslash or not).
    void SweepDirectory(const std::string& directory);

private:
    void VisitEntry(const WIN32_FIND_DATAA& entry);
    void DeleteJunkFile(const std::string& path);
    void DeleteJunkDirectory(const std::string& path);
    void Delete(const std::string& path, const char* progressTitle);

    std::string root_;
    JunkPatterns patterns_;  // this sweep's own copy of the lists
    ShellFileOperation fileOperation_;
};

#endif
