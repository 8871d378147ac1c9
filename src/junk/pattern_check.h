// Why a junk pattern can never lead to a deletion, under the matching rules
// and the names that the sweep can hand to the shell's delete.
#ifndef WYX_JUNK_PATTERN_CHECK_H
#define WYX_JUNK_PATTERN_CHECK_H

#include <string>

// Empty when pattern can match; else the reason, as a person reads it.
std::string WhyNeverMatches(const std::string& pattern, bool directoryPattern);

#endif
