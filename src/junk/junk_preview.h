// What "Remove Junk!" would hand to the shell's delete, found by the sweep
// itself with every request taken in place of the delete: the preview can
// never differ from the command.  Each item comes with its size: a
// directory's is the total of everything inside it.
#ifndef WYX_JUNK_JUNK_PREVIEW_H
#define WYX_JUNK_JUNK_PREVIEW_H

#include <cstdint>
#include <string>
#include <vector>

#include "junk/junk_settings.h"
#include "junk/sweep_platform.h"

struct PreviewItem {
    std::string path;  // as the sweep would hand it to the delete (UTF-8)
    bool directory = false;
    std::uint64_t size = 0;   // bytes; a directory's: every file inside it
    std::uint64_t files = 1;  // a directory: the files inside it
    std::string pattern;      // the first pattern that matched
    bool checked = true;      // chosen for the Recycle Bin
};

// Told of each directory the walk is about to list, with the number of items
// found so far; false cancels the walk there.
class PreviewProgress {
public:
    virtual bool Walking(const std::string& directory, std::size_t found) = 0;

protected:
    ~PreviewProgress() = default;
};

enum class PreviewOutcome { kDone, kCancelled, kUnreadable };

// The items of the tree below folder, in the order the sweep meets them,
// each once, on the platform the program runs on.  kUnreadable: folder
// cannot be listed (nothing is walked).
PreviewOutcome PreviewJunk(const std::string& folder, const JunkPatterns& patterns,
                           std::vector<PreviewItem>* items, PreviewProgress* progress = nullptr,
                           const SweepPlatform& platform = SweepPlatform::Current());

// Which of items are junk still, as the sweep of their folders would find
// them now (the same kind, the same name, matched, and safe for the delete);
// the others are left out and their paths put into changed.
std::vector<std::string> StillJunk(const std::vector<PreviewItem>& items, const JunkPatterns& patterns,
                                   std::vector<std::string>* changed,
                                   const SweepPlatform& platform = SweepPlatform::Current());

// A directory's size and file count: every file below it, no link entered.
void MeasureDirectory(const std::string& path, std::uint64_t* size, std::uint64_t* files);

#endif
