// Which selections the commands of Windows 11's menu are offered for,
// against a reference written out plainly.
#include <cstdlib>

#include "categories/category_rules.h"
#include "fuzz_input.h"
#include "shell/selection_rules.h"

namespace {

// The reference extension: from the last dot of the last name, with the dot.
std::string ReferenceExtension(const std::string& path) {
    std::string name = path;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/') {
            name = path.substr(i + 1);
        }
    }
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const unsigned flags = data[0];  // bit k: item k is a folder
    std::vector<std::string> parts = SplitInput(data + 1, size - 1, 6);
    const std::string songType = parts[0];
    const std::string anchor = parts[1];
    std::vector<ChosenItem> items;
    for (size_t k = 2; k < parts.size(); ++k) {
        if (!parts[k].empty() || (flags & 0x80)) {
            items.push_back({parts[k], ((flags >> (k - 2)) & 1) != 0});
        }
    }
    // An extension's type: the extension itself without its dot.
    auto typeOf = [](const std::string& extension) { return extension.substr(1); };

    for (const ChosenItem& item : items) {
        if (ExtensionOf(item.path) != ReferenceExtension(item.path)) {
            std::abort();
        }
    }
    bool songs = !items.empty() && items[0].path.find(anchor) != std::string::npos &&
                 items[0].path.find('\\') != std::string::npos;
    for (const ChosenItem& item : items) {
        const std::string extension = ReferenceExtension(item.path);
        songs = songs && !item.path.empty() && !item.folder && !extension.empty() && typeOf(extension) == songType;
    }
    if (IsSongSelection(items, songType, anchor, typeOf) != songs) {
        std::abort();
    }
    const bool oneFolder = items.size() == 1 && items[0].folder && !items[0].path.empty();
    if (IsOneFolder(items) != oneFolder) {
        std::abort();
    }
    size_t withPaths = 0;
    for (const ChosenItem& item : items) {
        withPaths += item.path.empty() ? 0 : 1;
    }
    if (PathsOf(items).size() != withPaths || HasFileSystemItem(items) != (withPaths > 0)) {
        std::abort();
    }
    return 0;
}
