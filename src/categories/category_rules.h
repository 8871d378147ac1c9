// The rules of songs, category discovery and linking, over plain path strings.
#ifndef WYX_CATEGORIES_CATEGORY_RULES_H
#define WYX_CATEGORIES_CATEGORY_RULES_H

#include <functional>
#include <string>
#include <vector>

#include "shell/selection_rules.h"

// The name of the directory that holds every song of a collection.
extern const char kAnchorName[];

// The attribute bit of a directory entry.
const unsigned long kDirectoryAttribute = 0x10;

// Whether a directory entry beside the anchor directory is a category: a
// directory other than the anchor itself (compared exactly), whose name is
// one that a path can hold (not ".", "..", nor one with a separator or a
// wildcard, which a Unix file system can list).
bool IsCategoryEntry(const std::string& name, unsigned long attributes, const std::string& anchor);

// Whether path is a song of a collection: it lies in a directory, and its
// path holds anchor.
bool IsCollectionSong(const std::string& path, const std::string& anchor);

// Songs: every item a file of the file system whose extension's file type
// (progIdOf) is songType, the first of them a song of the collection of
// anchor, as the classic handler's Initialize requires.
bool IsSongSelection(const std::vector<ChosenItem>& items, const std::string& songType, const std::string& anchor,
                     const std::function<std::string(const std::string& extension)>& progIdOf);

// The part of path before its last backslash; false when it has none.
bool CutAtLastBackslash(const std::string& path, std::string* before);

// The part of path after its last backslash (the whole path when it has none).
std::string NameAfterLastBackslash(const std::string& path);

#endif
