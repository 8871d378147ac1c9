#include "shell_host/package_rules.h"

#include "platform/paths.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::string::size_type k = 0; k < a.size(); ++k) {
        if (Lower(a[k]) != Lower(b[k])) {
            return false;
        }
    }
    return true;
}

std::string WithoutBraces(const std::string& clsid) {
    if (clsid.size() >= 2 && clsid.front() == '{' && clsid.back() == '}') {
        return clsid.substr(1, clsid.size() - 2);
    }
    return clsid;
}

}  // namespace

bool ItemTypeApplies(const std::string& type, const MenuSubject& subject) {
    switch (subject.kind) {
    case MenuSubject::kBackground:
        return EqualIgnoringCase(type, "Directory\\Background");
    case MenuSubject::kFolder:
        return EqualIgnoringCase(type, "Directory");
    case MenuSubject::kFile:
        return type == "*" ||
               (type.size() > 1 && type[0] == '.' && !subject.extension.empty() &&
                EqualIgnoringCase(type, subject.extension));
    }
    return false;
}

std::vector<PackageCommand> CommandsFor(const std::vector<PackageCommand>& commands, const MenuSubject& subject) {
    std::vector<PackageCommand> offered;
    for (const PackageCommand& command : commands) {
        if (!ItemTypeApplies(command.itemType, subject)) {
            continue;
        }
        bool listed = false;
        for (const PackageCommand& earlier : offered) {
            listed = listed || (earlier.package == command.package && earlier.verb == command.verb);
        }
        if (!listed) {
            offered.push_back(command);
        }
    }
    return offered;
}

bool SameClass(const std::string& a, const std::string& b) {
    return !a.empty() && EqualIgnoringCase(WithoutBraces(a), WithoutBraces(b));
}

std::string ServerPath(const std::string& externalLocation, const std::string& relative) {
    std::string inside = relative;
    for (char& c : inside) {
        c = c == '/' ? '\\' : c;
    }
    return JoinPath(externalLocation, inside);
}

bool FirstStepIs(const std::string& path, const std::string& title, std::string* rest) {
    if (title.empty() || path.compare(0, title.size(), title) != 0) {
        return false;
    }
    if (path.size() == title.size()) {
        rest->clear();
        return true;
    }
    if (path[title.size()] != '/' || path.size() == title.size() + 1) {
        return false;
    }
    *rest = path.substr(title.size() + 1);
    return true;
}
