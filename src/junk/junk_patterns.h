// Whether an entry's name is junk by one pattern.  File patterns compare
// letter case exactly and know one wildcard: a leading "*" makes the rest a
// required ending.  Directory patterns know no wildcard and compare the whole
// name without regard to the case of A to Z.
#ifndef WYX_JUNK_JUNK_PATTERNS_H
#define WYX_JUNK_JUNK_PATTERNS_H

#include <string>

bool MatchesFilePattern(const std::string& name, const std::string& pattern);
bool MatchesDirectoryPattern(const std::string& name, const std::string& pattern);

#endif
