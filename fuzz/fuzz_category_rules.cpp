// The category rule and the path cutting and joining it works with.
#include <cstdlib>

#include "categories/category_rules.h"
#include "fuzz_input.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const unsigned long attributes = data[0] | (static_cast<unsigned long>(data[0]) << 8);
    std::vector<std::string> parts = SplitInput(data + 1, size - 1, 3);
    const std::string& name = parts[0];
    const std::string& anchor = parts[1];
    const std::string& other = parts[2];

    bool plainName = !name.empty() && name != "." && name != "..";
    for (unsigned char c : name) {
        plainName = plainName && c >= 0x20 && std::string("\\/:*?\"<>|").find(c) == std::string::npos;
    }
    const bool expected = (attributes & 0x10) != 0 && plainName && name != anchor;
    if (IsCategoryEntry(name, attributes, anchor) != expected) {
        std::abort();
    }

    // Joining puts exactly one backslash between the parts; cutting at the
    // last backslash gives the left part back when the right part has none.
    const std::string joined = JoinPath(name, other);
    if (joined != name + "\\" + other) {
        std::abort();
    }
    std::string before;
    if (!CutAtLastBackslash(joined, &before)) {
        std::abort();
    }
    if (other.find('\\') == std::string::npos &&
        (before != name || NameAfterLastBackslash(joined) != other)) {
        std::abort();
    }
    if (name.find('\\') == std::string::npos && CutAtLastBackslash(name, &before)) {
        std::abort();
    }
    if (name.find('\\') == std::string::npos && NameAfterLastBackslash(name) != name) {
        std::abort();
    }
    return 0;
}
