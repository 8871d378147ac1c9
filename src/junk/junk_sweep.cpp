#include "junk/junk_sweep.h"

#include "platform/find_handle.h"
#include "platform/paths.h"
#include "platform/platform_path.h"
#include "platform/trace.h"
#include "platform/wide_text.h"
#include "junk/junk_patterns.h"

namespace {

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool IsDirectory(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsLinkEntry(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The search of a directory's entries, or nothing where the search no longer
// fits MAX_PATH: the walk ends there, as Windows' own search ends there, at
// the same depth on every file system.
bool SearchOf(const std::string& directory, std::wstring* search) {
    static const wchar_t kAllEntries[] = L"\\*.*";
    if (Wide(directory).size() + (sizeof kAllEntries / sizeof kAllEntries[0] - 1) >= MAX_PATH) {
        return false;
    }
    if (!PlatformPath(directory, search)) {
        return false;
    }
    *search += kAllEntries;
    return true;
}

std::wstring Below(const std::wstring& real, const std::string& name) {
    std::wstring path = real;
    if (path.empty() || path.back() != L'\\') {
        path += L'\\';
    }
    return path + Wide(name);
}

}  // namespace

JunkSweep::JunkSweep(const JunkPatterns& patterns, ShellFileOperation fileOperation)
    : JunkSweep(patterns, SweepPlatform::Current(fileOperation)) {}

JunkSweep::JunkSweep(const JunkPatterns& patterns, const SweepPlatform& platform)
    : patterns_(patterns), ownWalk_(new Walk), walk_(ownWalk_.get()) {
    walk_->platform = platform;
}

JunkSweep::JunkSweep(const JunkPatterns& patterns, const SweepPlatform& platform,
                     SweepObserver* observer)
    : JunkSweep(patterns, platform) {
    walk_->observer = observer;
}

JunkSweep::JunkSweep(const JunkPatterns& patterns, Walk* walk) : patterns_(patterns), walk_(walk) {}

// A directory can be reached a second time only through a link or junction.
// Where the system gives real paths, the walk reads the start's real path
// and each link's target once, when it meets it; every other directory's
// real path is its parent's and its name, so no directory costs a call of
// its own.  A link whose target lies inside a subtree that the walk has
// entered (the start's, or another link's) is not entered: that subtree's
// own walk reaches it, has reached it, or is inside it.  Elsewhere each
// directory's identity is read and recorded when it is entered.
void JunkSweep::SweepDirectory(const std::string& directory) {
    Start(directory);
    Sweep(directory);
}

void JunkSweep::VisitOne(const std::string& directory, const std::string& name) {
    Start(directory);
    root_ = directory;
    std::wstring path;
    if (!IsOneComponent(name) || !PlatformPath(JoinPath(directory, name), &path)) {
        return;
    }
    WIN32_FIND_DATAW entry;
    FindHandle search(FindFirstFileW(path.c_str(), &entry));
    // The entry itself, as it is named now: the file system finds a name
    // without regard to case.
    if (search.valid() && Utf8(entry.cFileName) == name) {
        walk_->stopped = true;  // a directory that is no junk is not entered
        VisitEntry(entry);
    }
}

void JunkSweep::Start(const std::string& directory) {
    std::wstring start;
    if (PlatformPath(directory, &start)) {
        walk_->byRealPath = RealPath(walk_->platform.finalPath, start, &real_);
        if (walk_->byRealPath) {
            walk_->subtrees.assign(1, real_);
        } else {
            walk_->visited.Enter(start);
        }
    }
}

void JunkSweep::Sweep(const std::string& directory) {
    root_ = directory;
    if (walk_->observer != nullptr && !walk_->observer->Entering(root_)) {
        walk_->stopped = true;
    }
    if (walk_->stopped) {
        return;
    }
    std::wstring searchPattern;
    if (!SearchOf(root_, &searchPattern)) {
        return;
    }
    WIN32_FIND_DATAW entry;
    FindHandle search(FindFirstFileW(searchPattern.c_str(), &entry));
    if (!search.valid()) {
        return;  // missing, not a directory, no access or too long: skipped
    }
    do {
        VisitEntry(entry);
    } while (!walk_->stopped && FindNextFileW(search.get(), &entry));
}

void JunkSweep::VisitEntry(const WIN32_FIND_DATAW& entry) {
    if (IsDirectory(entry) && IsDotEntry(entry.cFileName)) {
        return;
    }
    const std::string name = Utf8(entry.cFileName);
    if (!IsOneComponent(name)) {
        TraceMessage("Left alone: [%s] in [%s] is no name that a path can hold\n", name.c_str(),
                     root_.c_str());
        return;
    }
    const std::string path = JoinPath(root_, name);
    if (IsDirectory(entry)) {
        for (const std::string& pattern : patterns_.directories) {
            if (!MatchesDirectoryPattern(name, pattern)) {
                TraceMessage("Skipping : [%s]!=[%s]\n", pattern.c_str(), name.c_str());
                continue;
            }
            TraceMessage("Deleting : [%s]==[%s] -> [%s]\n", pattern.c_str(), name.c_str(),
                         path.c_str());
            DeleteJunkDirectory(path, name, entry, pattern);
            return;  // a matched directory is never entered
        }
        EnterDirectory(path, name, IsLinkEntry(entry));
        return;
    }
    // Every matching pattern is a request of its own.
    for (const std::string& pattern : patterns_.files) {
        if (MatchesFilePattern(name, pattern)) {
            DeleteJunkFile(path, entry, name, pattern);
        }
    }
}

void JunkSweep::EnterDirectory(const std::string& path, const std::string& name, bool link) {
    std::wstring platformPath;
    if (!PlatformPath(path, &platformPath)) {
        return;
    }
    std::wstring real;
    size_t subtree = subtree_;
    if (!walk_->byRealPath) {
        if (!walk_->visited.Enter(platformPath)) {
            TraceMessage("Not entered again: [%s]\n", path.c_str());
            return;
        }
    } else if (link) {
        if (!RealPath(walk_->platform.finalPath, platformPath, &real)) {
            TraceMessage("Not entered: the target of [%s] cannot be found\n", path.c_str());
            return;
        }
        for (const std::wstring& top : walk_->subtrees) {
            if (LiesWithin(real, top)) {
                TraceMessage("Not entered: [%s] leads into a tree swept already\n", path.c_str());
                return;
            }
        }
        subtree = walk_->subtrees.size();
        walk_->subtrees.push_back(real);
    } else {
        real = Below(real_, name);
        if (walk_->subtrees.size() > 1 && InnermostSubtree(real) != subtree_) {
            TraceMessage("Not entered: [%s] is swept through a link\n", path.c_str());
            return;
        }
    }
    // The inner level, with its own copy of the lists, only for a directory
    // that is entered.
    JunkSweep inner(patterns_, walk_);
    inner.real_ = real;
    inner.subtree_ = subtree;
    inner.Sweep(path);
}

// The subtree that owns the directory at real: the innermost one it lies in.
size_t JunkSweep::InnermostSubtree(const std::wstring& real) const {
    size_t innermost = subtree_;
    for (size_t k = 0; k < walk_->subtrees.size(); ++k) {
        const std::wstring& top = walk_->subtrees[k];
        if (LiesWithin(real, top) && top.size() > walk_->subtrees[innermost].size()) {
            innermost = k;
        }
    }
    return innermost;
}

void JunkSweep::DeleteJunkFile(const std::string& path, const WIN32_FIND_DATAW& entry,
                               const std::string& name, const std::string& pattern) {
    if (walk_->platform.deleteFollowsLinks && (IsLinkEntry(entry) || IsFileLink(path, name))) {
        TraceMessage("Left alone: [%s] is a link, and the delete would take what it leads to\n",
                     path.c_str());
        return;
    }
    Delete(path, L"Removing file", entry, pattern);
}

void JunkSweep::DeleteJunkDirectory(const std::string& path, const std::string& name,
                                    const WIN32_FIND_DATAW& entry, const std::string& pattern) {
    if (walk_->platform.deleteFollowsLinks) {
        if (IsLinkEntry(entry)) {
            TraceMessage("Left alone: [%s] is a link, and the delete would take what it leads to\n",
                         path.c_str());
            return;
        }
        // A directory that is no link lies where its parent's real path and
        // its name say.
        std::wstring real, platformPath;
        if (walk_->byRealPath) {
            real = Below(real_, name);
        } else if (walk_->platform.finalPath != nullptr &&
                   (!PlatformPath(path, &platformPath) ||
                    !RealPath(walk_->platform.finalPath, platformPath, &real))) {
            TraceMessage("Left alone: what [%s] holds cannot be told\n", path.c_str());
            return;
        }
        DirectoryTotals totals;
        if (HoldsLink(path, real, &totals)) {
            TraceMessage("Left alone: [%s] holds a link, or a name that no path holds\n",
                         path.c_str());
            return;
        }
        Delete(path, L"Removing junk", entry, pattern, &totals);
        return;
    }
    Delete(path, L"Removing junk", entry, pattern);
}

// Whether the file at path (named name in root_) is a link that the listing
// does not show as one: its real path is not its directory's and its name.
// Where the system gives no real paths, every link shows in the listing.
bool JunkSweep::IsFileLink(const std::string& path, const std::string& name) const {
    if (walk_->platform.finalPath == nullptr) {
        return false;
    }
    std::wstring platformPath, real;
    if (!walk_->byRealPath || !PlatformPath(path, &platformPath) ||
        !RealPath(walk_->platform.finalPath, platformPath, &real)) {
        return true;  // it cannot be told: taken for one
    }
    return real != Below(real_, name);
}

// Whether anything inside the directory at path (whose real path is real,
// where the system gives real paths) is a link, or has a name that no path
// holds, or cannot be looked at: what the shell's delete, going through the
// directory item by item, would take beyond it.  The files it goes through
// are added to totals, which are whole when it finds nothing.
bool JunkSweep::HoldsLink(const std::string& path, const std::wstring& real,
                          DirectoryTotals* totals) const {
    std::wstring searchPattern;
    if (!SearchOf(path, &searchPattern)) {
        return true;
    }
    WIN32_FIND_DATAW entry;
    FindHandle search(FindFirstFileW(searchPattern.c_str(), &entry));
    if (!search.valid()) {
        return true;
    }
    do {
        if (IsDirectory(entry) && IsDotEntry(entry.cFileName)) {
            continue;
        }
        const std::string name = Utf8(entry.cFileName);
        if (!IsOneComponent(name) || IsLinkEntry(entry)) {
            return true;
        }
        const std::string inner = JoinPath(path, name);
        if (IsDirectory(entry)) {
            if (HoldsLink(inner, real.empty() ? real : Below(real, name), totals)) {
                return true;
            }
            continue;
        }
        totals->size += (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
        ++totals->files;
        if (walk_->platform.finalPath == nullptr) {
            continue;
        }
        std::wstring platformPath, fileReal;
        if (!PlatformPath(inner, &platformPath) ||
            !RealPath(walk_->platform.finalPath, platformPath, &fileReal) ||
            fileReal != Below(real, name)) {
            return true;
        }
    } while (FindNextFileW(search.get(), &entry));
    return false;
}

void JunkSweep::Delete(const std::string& path, const wchar_t* progressTitle,
                       const WIN32_FIND_DATAW& entry, const std::string& pattern,
                       const DirectoryTotals* totals) {
    // The item's own name, wide, so that the shell finds exactly it.
    std::wstring from;
    if (!ShellPath(path, &from)) {
        return;
    }
    if (walk_->observer != nullptr) {
        walk_->observer->Request(path, entry, pattern, totals);
        return;
    }
    from.append(2, L'\0');  // a list of one path, ended by a double zero
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = nullptr;
    operation.fFlags = FOF_ALLOWUNDO | FOF_SIMPLEPROGRESS;
    operation.lpszProgressTitle = progressTitle;
    walk_->platform.fileOperation(&operation);
}
