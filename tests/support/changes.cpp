#include "support/changes.h"

#include <algorithm>
#include <iterator>

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string::size_type start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        lines.push_back(text.substr(start, end + 1 - start));
    }
    return lines;
}

std::string Changes(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::vector<std::string> added, removed;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
    std::string text;
    for (const std::string& line : added) {
        text += "+" + line;
    }
    for (const std::string& line : removed) {
        text += "-" + line;
    }
    return text;
}
