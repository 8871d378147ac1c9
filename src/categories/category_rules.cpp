#include "categories/category_rules.h"

#include <map>

#include "platform/paths.h"

const char kAnchorName[] = "Everything";

bool IsCategoryEntry(const std::string& name, unsigned long attributes, const std::string& anchor) {
    return (attributes & kDirectoryAttribute) != 0 && IsOneComponent(name) && name != anchor;
}

bool IsCollectionSong(const std::string& path, const std::string& anchor) {
    return path.rfind('\\') != std::string::npos && path.find(anchor) != std::string::npos;
}

bool IsSongSelection(const std::vector<ChosenItem>& items, const std::string& songType, const std::string& anchor,
                     const std::function<std::string(const std::string& extension)>& progIdOf) {
    if (items.empty() || !IsCollectionSong(items.front().path, anchor)) {
        return false;
    }
    // Each extension's type is asked once, however many songs share it.
    std::map<std::string, bool> songExtensions;
    for (const ChosenItem& item : items) {
        if (item.path.empty() || item.folder) {
            return false;
        }
        const std::string extension = ExtensionOf(item.path);
        if (extension.empty()) {
            return false;
        }
        auto known = songExtensions.find(extension);
        if (known == songExtensions.end()) {
            known = songExtensions.emplace(extension, progIdOf(extension) == songType).first;
        }
        if (!known->second) {
            return false;
        }
    }
    return true;
}

bool CutAtLastBackslash(const std::string& path, std::string* before) {
    const std::string::size_type slash = path.rfind('\\');
    if (slash == std::string::npos) {
        return false;
    }
    *before = path.substr(0, slash);
    return true;
}

std::string NameAfterLastBackslash(const std::string& path) {
    const std::string::size_type slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
