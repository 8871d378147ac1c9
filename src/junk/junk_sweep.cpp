#include "junk/junk_sweep.h"

#include "handlers/find_handle.h"
#include "handlers/paths.h"
#include "handlers/trace.h"
#include "handlers/wide_text.h"
#include "junk/junk_patterns.h"

namespace {

bool IsDotEntry(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

JunkSweep::JunkSweep(const JunkPatterns& patterns, ShellFileOperation fileOperation)
    : patterns_(patterns),
      fileOperation_(fileOperation),
      ownVisited_(new VisitedDirectories),
      visited_(ownVisited_.get()),
      parent_(nullptr) {}

JunkSweep::JunkSweep(const JunkPatterns& patterns, ShellFileOperation fileOperation,
                     VisitedDirectories* visited, JunkSweep* parent)
    : patterns_(patterns), fileOperation_(fileOperation), visited_(visited), parent_(parent) {}

void JunkSweep::SweepDirectory(const std::string& directory) { Sweep(directory, false); }

// A directory can be reached a second time only through a link or junction
// (the file system has no other way to give a directory two places), and
// reading a directory's identity costs about as much as listing it.  So the
// walk reads none until it meets a link; from then on it records every
// directory that it enters, and the directories it is inside, and enters
// none twice.
void JunkSweep::Sweep(const std::string& directory, bool throughLink) {
    root_ = directory;
    const std::wstring root = Wide(root_);
    const std::wstring searchPattern = root + L"\\*.*";
    // The walk ends where the search no longer fits MAX_PATH, as Windows'
    // own search ends there: the same depth on every file system.
    if (searchPattern.size() >= MAX_PATH) {
        return;
    }
    if (throughLink) {
        visited_->NoteLink();
        RecordEnclosingDirectories();
    }
    if (visited_->MetLink()) {
        recorded_ = true;
        if (!visited_->Enter(root)) {
            return;  // reached again through a link: swept already, or being swept
        }
    }
    WIN32_FIND_DATAW entry;
    FindHandle search(FindFirstFileW(searchPattern.c_str(), &entry));
    if (!search.valid()) {
        return;  // missing, not a directory, no access or too long: skipped
    }
    do {
        VisitEntry(entry);
    } while (FindNextFileW(search.get(), &entry));
}

void JunkSweep::RecordEnclosingDirectories() {
    for (JunkSweep* level = parent_; level != nullptr; level = level->parent_) {
        if (!level->recorded_) {
            level->recorded_ = true;
            visited_->Enter(Wide(level->root_));
        }
    }
}

void JunkSweep::VisitEntry(const WIN32_FIND_DATAW& entry) {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsDotEntry(entry.cFileName)) {
        return;
    }
    const std::string name = Utf8(entry.cFileName);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        for (const std::string& pattern : patterns_.directories) {
            if (!MatchesDirectoryPattern(name, pattern)) {
                TraceMessage("Skipping : [%s]!=[%s]\n", pattern.c_str(), name.c_str());
                continue;
            }
            const std::string path = JoinPath(root_, name);
            TraceMessage("Deleting : [%s]==[%s] -> [%s]\n", pattern.c_str(), name.c_str(),
                         path.c_str());
            DeleteJunkDirectory(path);
            return;  // a matched directory is never entered
        }
        JunkSweep(patterns_, fileOperation_, visited_, this)
            .Sweep(JoinPath(root_, name), (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
        return;
    }
    // Every matching pattern is a request of its own.
    for (const std::string& pattern : patterns_.files) {
        if (MatchesFilePattern(name, pattern)) {
            DeleteJunkFile(JoinPath(root_, name));
        }
    }
}

void JunkSweep::DeleteJunkFile(const std::string& path) { Delete(path, L"Removing file"); }

void JunkSweep::DeleteJunkDirectory(const std::string& path) { Delete(path, L"Removing junk"); }

void JunkSweep::Delete(const std::string& path, const wchar_t* progressTitle) {
    // The item's own name, wide, so that the shell finds exactly it.
    std::wstring from = Wide(path);
    from.append(2, L'\0');  // a list of one path, ended by a double zero
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = nullptr;
    operation.fFlags = FOF_ALLOWUNDO | FOF_SIMPLEPROGRESS;
    operation.lpszProgressTitle = progressTitle;
    fileOperation_(&operation);
}
