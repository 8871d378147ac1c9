// The text form of a junk pattern list: items separated by semicolons, taken
// exactly as they stand (no trimming, no escapes; empty items count).
#ifndef WYX_JUNK_PATTERN_LIST_H
#define WYX_JUNK_PATTERN_LIST_H

#include <string>
#include <vector>

// Appends the items of text to list: a text with n semicolons gives n + 1 items.
void SplitPatternList(const std::string& text, std::vector<std::string>& list);
// The text that SplitPatternList turns into list again.
std::string JoinPatternList(const std::vector<std::string>& list);

#endif
