#include "junk/junk_sweep.h"

#include "handlers/find_handle.h"
#include "handlers/paths.h"
#include "handlers/trace.h"
#include "junk/junk_patterns.h"

namespace {

bool IsDotEntry(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

JunkSweep::JunkSweep(const JunkPatterns& patterns, ShellFileOperation fileOperation)
    : patterns_(patterns), fileOperation_(fileOperation) {}

void JunkSweep::SweepDirectory(const std::string& directory) {
    root_ = directory;
    WIN32_FIND_DATAA entry;
    FindHandle search(FindFirstFileA((root_ + "\\*.*").c_str(), &entry));
    if (!search.valid()) {
        return;  // missing, not a directory, no access or too long: skipped
    }
    do {
        VisitEntry(entry);
    } while (FindNextFileA(search.get(), &entry));
}

void JunkSweep::VisitEntry(const WIN32_FIND_DATAA& entry) {
    const std::string name = entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (IsDotEntry(entry.cFileName)) {
            return;
        }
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
        JunkSweep(patterns_, fileOperation_).SweepDirectory(JoinPath(root_, name));
        return;
    }
    // Every matching pattern is a request of its own.
    for (const std::string& pattern : patterns_.files) {
        if (MatchesFilePattern(name, pattern)) {
            DeleteJunkFile(JoinPath(root_, name));
        }
    }
}

void JunkSweep::DeleteJunkFile(const std::string& path) { Delete(path, "Removing file"); }

void JunkSweep::DeleteJunkDirectory(const std::string& path) { Delete(path, "Removing junk"); }

void JunkSweep::Delete(const std::string& path, const char* progressTitle) {
    std::string from = path;
    from.append(2, '\0');  // a list of one path, ended by a double zero
    SHFILEOPSTRUCTA operation = {};
    operation.hwnd = nullptr;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.pTo = nullptr;
    operation.fFlags = FOF_ALLOWUNDO | FOF_SIMPLEPROGRESS;
    operation.lpszProgressTitle = progressTitle;
    fileOperation_(&operation);
}
