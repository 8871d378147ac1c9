// Which directory a path leads to, whatever the path: its volume's serial
// number and its file index, the same through every link or junction that
// leads to it.
#ifndef WYX_JUNK_DIRECTORY_IDENTITY_H
#define WYX_JUNK_DIRECTORY_IDENTITY_H

#include <cstdint>
#include <set>
#include <string>
#include <utility>

// The directories that one sweep has entered, by identity.  Reading an
// identity opens the directory, which costs about as much as listing it, so
// a sweep reads them only once it has met a link (see junk_sweep.cpp).
class VisitedDirectories {
public:
    // Records the directory at path (wide, as the platform takes it) and
    // tells whether it is new to this sweep.  A directory whose identity
    // cannot be read counts as new.
    bool Enter(const std::wstring& path);

    // Whether the sweep has entered a directory through a link.
    bool MetLink() const { return metLink_; }
    void NoteLink() { metLink_ = true; }

private:
    std::set<std::pair<std::uint32_t, std::uint64_t>> entered_;  // volume, file index
    bool metLink_ = false;
};

#endif
