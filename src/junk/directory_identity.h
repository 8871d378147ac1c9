// Which item a path leads to, whatever the path: a directory's identity (its
// volume's serial number and file index) or any item's real path (the path
// that the file system resolves it to, through every link and junction).
#ifndef WYX_JUNK_DIRECTORY_IDENTITY_H
#define WYX_JUNK_DIRECTORY_IDENTITY_H

#include <windows.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

// GetFinalPathNameByHandleW, which Windows has from Vista on (and Wine).
typedef DWORD(WINAPI* FinalPathFunction)(HANDLE file, LPWSTR path, DWORD size, DWORD flags);

// The real path of the item at path (wide, as the platform takes it) in the
// \\?\ form, the same for every path that leads to it.  False when the item
// cannot be opened or the system cannot tell.
bool RealPath(FinalPathFunction finalPath, const std::wstring& path, std::wstring* real);

// Whether the real path inner is outer or lies inside it.
bool LiesWithin(const std::wstring& inner, const std::wstring& outer);

// The directories that one sweep has entered, by identity.  Reading an
// identity opens the directory, which costs about as much as listing it: a
// sweep reads them only where the system cannot give real paths.
class VisitedDirectories {
public:
    // Records the directory at path (wide, as the platform takes it) and
    // tells whether it is new to this sweep.  A directory whose identity
    // cannot be read counts as new.
    bool Enter(const std::wstring& path);

private:
    std::set<std::pair<std::uint32_t, std::uint64_t>> entered_;  // volume, file index
};

#endif
