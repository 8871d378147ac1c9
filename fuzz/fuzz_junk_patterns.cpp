// The junk pattern tests against plain references written from the rules:
//  - a file pattern "*rest" matches when the first place where rest occurs
//    ends exactly at the end of the name; any other pattern matches only the
//    name equal to it, and the empty pattern matches nothing;
//  - a directory pattern matches the whole name, A to Z folded to a to z
//    and every other byte compared as it is; the empty one matches nothing.
#include <cassert>
#include <cstdlib>

#include "fuzz_input.h"
#include "junk/junk_patterns.h"

namespace {

bool ReferenceFile(const std::string& name, const std::string& pattern) {
    if (!pattern.empty() && pattern[0] == '*') {
        const std::string rest = pattern.substr(1);
        for (size_t at = 0; at + rest.size() <= name.size(); ++at) {
            bool here = true;
            for (size_t k = 0; k < rest.size(); ++k) {
                if (name[at + k] != rest[k]) {
                    here = false;
                    break;
                }
            }
            if (here) {
                return at + rest.size() == name.size();  // the first occurrence decides
            }
        }
        return false;
    }
    return !pattern.empty() && name == pattern;
}

char Lower(char c) {
    static const char upper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char lower[] = "abcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < 26; ++i) {
        if (c == upper[i]) {
            return lower[i];
        }
    }
    return c;
}

bool ReferenceDirectory(const std::string& name, const std::string& pattern) {
    if (pattern.empty() || name.size() != pattern.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (Lower(name[i]) != Lower(pattern[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 2);
    const std::string& name = parts[0];
    const std::string& pattern = parts[1];
    if (name.empty()) {
        return 0;  // names from a directory listing are never empty
    }
    if (MatchesFilePattern(name, pattern) != ReferenceFile(name, pattern)) {
        std::abort();
    }
    if (MatchesDirectoryPattern(name, pattern) != ReferenceDirectory(name, pattern)) {
        std::abort();
    }
    return 0;
}
