#include "categories/category_rules.h"

#include "platform/paths.h"

const char kAnchorName[] = "Everything";

bool IsCategoryEntry(const std::string& name, unsigned long attributes, const std::string& anchor) {
    return (attributes & kDirectoryAttribute) != 0 && IsOneComponent(name) && name != anchor;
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
