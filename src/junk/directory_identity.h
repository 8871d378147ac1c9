// Which directory a path leads to, whatever the path: its volume's serial
// number and its file index, the same through every link or junction that
// leads to it.
#ifndef WYX_JUNK_DIRECTORY_IDENTITY_H
#define WYX_JUNK_DIRECTORY_IDENTITY_H

#include <cstdint>
#include <set>
#include <string>
#include <utility>

// The directories that one sweep has entered.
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
