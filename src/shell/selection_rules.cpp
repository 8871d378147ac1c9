#include "shell/selection_rules.h"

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
