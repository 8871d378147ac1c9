// The sweep of one folder tree: depth first, every entry's name tested
// against the junk patterns, every match handed to the shell's delete
// operation as a request of its own.  A matching directory is deleted whole
// and not entered; the folder the sweep starts at is never tested.  Links
// and junctions to directories are entered like directories, but no
// directory is entered twice, however many links lead to it, so that each
// junk item is asked about once and a tree that links to itself ends.
//
// The sweep acts on exactly the entries it lists: a name that no path can
// hold as itself is left alone, and so is an item that the shell's delete
// would take for another.  Where that delete acts on what a link leads to,
// no link, and no directory holding one, is handed to it.
#ifndef WYX_JUNK_JUNK_SWEEP_H
#define WYX_JUNK_JUNK_SWEEP_H

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "junk/directory_identity.h"
#include "junk/junk_settings.h"
#include "junk/sweep_platform.h"

// The files below a directory: how many, and their bytes.
struct DirectoryTotals {
    std::uint64_t size = 0;
    std::uint64_t files = 0;
};

// Takes, in place of the shell's delete, each request that a sweep would
// make: what a preview of the sweep lists.
class SweepObserver {
public:
    // The item at path (its listing entry), junk by pattern, exactly as the
    // sweep would hand it to the shell's delete; a file that several
    // patterns match comes once for each of them.  totals: for a directory
    // that the sweep has gone through whole to check it for links, what it
    // found there; else null.
    virtual void Request(const std::string& path, const WIN32_FIND_DATAW& entry,
                         const std::string& pattern, const DirectoryTotals* totals) = 0;
    // Before each directory is listed: false ends the whole walk there.
    virtual bool Entering(const std::string& directory) = 0;

protected:
    ~SweepObserver() = default;
};

class JunkSweep {
public:
    explicit JunkSweep(const JunkPatterns& patterns,
                       ShellFileOperation fileOperation = &SHFileOperationW);
    JunkSweep(const JunkPatterns& patterns, const SweepPlatform& platform);
    // A sweep that deletes nothing: observer takes every request.
    JunkSweep(const JunkPatterns& patterns, const SweepPlatform& platform, SweepObserver* observer);

    // Sweeps the tree below directory (UTF-8, taken as it is, trailing
    // backslash or not).
    void SweepDirectory(const std::string& directory);

    // Looks at the one entry named name in directory as the sweep of
    // directory would, without entering it: a junk item comes to the
    // observer as its request would go to the shell's delete.
    void VisitOne(const std::string& directory, const std::string& name);

private:
    // What every level of one sweep shares.
    struct Walk {
        SweepPlatform platform;
        // Real paths are known: the start's and every link target's that
        // was entered, each the top of a subtree that is walked once.
        bool byRealPath = false;
        std::vector<std::wstring> subtrees;
        VisitedDirectories visited;  // where real paths are not known
        SweepObserver* observer = nullptr;
        bool stopped = false;  // the observer ended the walk
    };

    JunkSweep(const JunkPatterns& patterns, Walk* walk);

    void Start(const std::string& directory);
    void Sweep(const std::string& directory);
    void VisitEntry(const WIN32_FIND_DATAW& entry);
    void EnterDirectory(const std::string& path, const std::string& name, bool link);
    size_t InnermostSubtree(const std::wstring& real) const;

    void DeleteJunkFile(const std::string& path, const WIN32_FIND_DATAW& entry,
                        const std::string& name, const std::string& pattern);
    void DeleteJunkDirectory(const std::string& path, const std::string& name,
                             const WIN32_FIND_DATAW& entry, const std::string& pattern);
    void Delete(const std::string& path, const wchar_t* progressTitle,
                const WIN32_FIND_DATAW& entry, const std::string& pattern,
                const DirectoryTotals* totals = nullptr);
    bool IsFileLink(const std::string& path, const std::string& name) const;
    bool HoldsLink(const std::string& path, const std::wstring& real, DirectoryTotals* totals) const;

    std::string root_;
    JunkPatterns patterns_;  // this sweep's own copy of the lists
    std::unique_ptr<Walk> ownWalk_;  // held by the outermost sweep
    Walk* walk_;                     // shared by every level of it
    std::wstring real_;              // root_'s real path, where known
    size_t subtree_ = 0;             // the subtree that root_ lies in
};

#endif
