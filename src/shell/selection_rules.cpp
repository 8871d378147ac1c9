#include "shell/selection_rules.h"

#include <map>

std::vector<std::string> PathsOf(const std::vector<ChosenItem>& items) {
    std::vector<std::string> paths;
    for (const ChosenItem& item : items) {
        if (!item.path.empty()) {
            paths.push_back(item.path);
        }
    }
    return paths;
}

bool IsOneFolder(const std::vector<ChosenItem>& items) {
    return items.size() == 1 && items.front().folder && !items.front().path.empty();
}

bool HasFileSystemItem(const std::vector<ChosenItem>& items) {
    for (const ChosenItem& item : items) {
        if (!item.path.empty()) {
            return true;
        }
    }
    return false;
}

std::string ExtensionOf(const std::string& path) {
    const std::string::size_type nameStart = path.find_last_of("\\/");
    const std::string::size_type dot = path.rfind('.');
    if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) {
        return std::string();
    }
    return path.substr(dot);
}

bool IsSongSelection(const std::vector<ChosenItem>& items, const std::string& songType, const std::string& anchor,
                     const std::function<std::string(const std::string& extension)>& progIdOf) {
    if (items.empty()) {
        return false;
    }
    const std::string& first = items.front().path;
    const std::string::size_type cut = first.rfind('\\');
    if (cut == std::string::npos || first.find(anchor) == std::string::npos) {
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
