// Pictures of the machine as sorted lines of text (registry keys and values,
// files), and what changed between two of them.
#ifndef WYX_TESTS_CHANGES_H
#define WYX_TESTS_CHANGES_H

#include <string>
#include <vector>

// The lines of a text, each with its newline.
std::vector<std::string> LinesOf(const std::string& text);

// What changed between two pictures, each sorted: the lines added, each
// with "+", then those taken away, each with "-"; empty when they are the
// same.
std::string Changes(const std::vector<std::string>& before, const std::vector<std::string>& after);

#endif
