// Splitting a pattern list: n semicolons give n + 1 items, none holding a
// semicolon, that joined again with semicolons give the text back; items are
// appended after what the list held.
#include <cstdlib>

#include "fuzz_input.h"
#include "junk/pattern_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> list = {"kept"};
    SplitPatternList(text, list);
    size_t semicolons = 0;
    for (char c : text) {
        semicolons += c == ';';
    }
    if (list.size() != semicolons + 2 || list[0] != "kept") {
        std::abort();
    }
    std::string joined;
    for (size_t i = 1; i < list.size(); ++i) {
        if (list[i].find(';') != std::string::npos) {
            std::abort();
        }
        joined += (i > 1 ? ";" : "") + list[i];
    }
    if (joined != text) {
        std::abort();
    }
    return 0;
}
