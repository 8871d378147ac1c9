// Reading the ForceRemove keys of a registry script: any text is read
// without fault; no key named is empty, and none lies below another, since a key that goes whole takes those below
// it along; a script read once reads the same when spaced out differently.
#include <cstdlib>
#include <string>

#include "server/registry_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> keys = ForceRemoveKeys(text);
    for (const std::string& key : keys) {
        if (key.empty()) {
            std::abort();
        }
        for (const std::string& other : keys) {
            if (&other != &key && key.compare(0, other.size() + 1, other + "\\") == 0) {
                std::abort();
            }
        }
    }
    std::string spaced;
    for (char c : text) {
        spaced += c;
        if (c == ' ') {
            spaced += '\n';  // one blank is as good as another
        }
    }
    if (text.find('\'') == std::string::npos && ForceRemoveKeys(spaced) != keys) {
        std::abort();
    }
    return 0;
}
