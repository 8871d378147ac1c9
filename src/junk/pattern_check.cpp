#include "junk/pattern_check.h"

#include "platform/paths.h"

namespace {

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Whether the shell's delete can be handed an item whose name ends in text.
bool EndsTakeably(const std::string& text) { return text.back() != '.' && text.back() != ' '; }

}  // namespace

std::string WhyNeverMatches(const std::string& pattern, bool directoryPattern) {
    if (pattern.empty()) {
        return "empty: matches no name";
    }
    if (pattern.find(';') != std::string::npos) {
        return "holds a semicolon, which separates the patterns";
    }
    if (directoryPattern) {
        if (HasWildcard(pattern)) {
            return "directory patterns take no wildcard: * and ? stand for themselves, and no name holds them";
        }
        if (pattern == "." || pattern == "..") {
            return ". and .. are never looked at";
        }
    } else if (pattern == "*") {
        return "a lone * matches no name: a leading * needs an ending after it";
    } else if (HasWildcard(pattern.substr(1))) {
        return "only a leading * is a wildcard: a later * and every ? stand for themselves, and no name holds them";
    }
    const std::string name = !directoryPattern && pattern[0] == '*' ? pattern.substr(1) : pattern;
    if (!IsOneComponent(name) && name != "." && name != "..") {
        return "holds a character that no name holds (\\ / : \" < > | or a control character)";
    }
    if (!EndsTakeably(name)) {
        return "ends in a dot or a blank: the shell's delete cannot be handed such a name";
    }
    if (name == pattern && FormOf("C:\\" + name) != PathForm::kAsIs) {
        return "a device name: the shell's delete cannot be handed such a name";
    }
    return std::string();
}
