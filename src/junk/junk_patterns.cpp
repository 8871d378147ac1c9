#include "junk/junk_patterns.h"

#include "platform/trace.h"

namespace {

char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
    if (!pattern.empty() && pattern[0] == '*') {
        // Only the first occurrence of the fixed part counts: it must end the name.
        const std::string fixed = pattern.substr(1);
        const std::string::size_type found = name.find(fixed);
        if (found == std::string::npos) {
            return false;
        }
        const std::string::size_type tail = name.size() - found;
        if (tail != fixed.size()) {
            return false;
        }
        TraceMessage("D:[%s] found in %s at %d, %d == %d\n", fixed.c_str(), name.c_str(),
                     static_cast<int>(found), static_cast<int>(tail), static_cast<int>(fixed.size()));
        return true;
    }
    const std::string::size_type found = name.find(pattern);
    if (found == std::string::npos || pattern.size() != name.size()) {
        return false;  // the empty pattern is found in every name but equals none
    }
    TraceMessage("WC:[%s] found in %s at %d, %d==%d\n", pattern.c_str(), name.c_str(),
                 static_cast<int>(found), static_cast<int>(pattern.size()),
                 static_cast<int>(pattern.size()));
    return true;
}

bool MatchesDirectoryPattern(const std::string& name, const std::string& pattern) {
    if (name.size() != pattern.size() || pattern.empty()) {
        return false;
    }
    for (std::string::size_type i = 0; i < name.size(); ++i) {
        if (FoldAsciiCase(name[i]) != FoldAsciiCase(pattern[i])) {
            return false;
        }
    }
    return true;
}
