#include "platform/paths.h"

#include <vector>

namespace {

const char kVerbatimPrefix[] = "\\\\?\\";

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsAsciiFolded(const std::string& text, const char* upper) {
    std::size_t k = 0;
    for (; k < text.size() && upper[k] != '\0'; ++k) {
        if (AsciiUpper(text[k]) != upper[k]) {
            return false;
        }
    }
    return k == text.size() && upper[k] == '\0';
}

// The names that the platform reads as devices, with any extension: "NUL",
// "con.txt", "COM1 .log" are all the device.
bool IsDeviceName(const std::string& component) {
    std::string base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices) {
        if (EqualsAsciiFolded(base, device)) {
            return true;
        }
    }
    // COM1 to COM9 and LPT1 to LPT9, and with the superscript digits 1 to 3
    // (UTF-8 C2 B9, C2 B2, C2 B3), which the platform reads as devices too.
    const std::string prefix = base.substr(0, 3);
    if (!EqualsAsciiFolded(prefix, "COM") && !EqualsAsciiFolded(prefix, "LPT")) {
        return false;
    }
    const std::string digit = base.substr(3);
    return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xC2\xB9" ||
           digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// The length of path's root: "C:\" (3), "\\server\share\" (through the
// share and its backslash), or 0 where the path has no root of either kind.
// A drive with nothing after it ("C:", what cutting "C:\x" at its last
// backslash leaves) stands for its root, to which the next part is joined.
// Sets unc for the second kind.
std::size_t RootLength(const std::string& path, bool* unc) {
    *unc = false;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':') {
        if (path.size() == 2) {
            return 2;
        }
        if (path[2] == '\\') {
            return 3;
        }
    }
    if (path.size() > 2 && path[0] == '\\' && path[1] == '\\' && path[2] != '\\') {
        const std::size_t server = path.find('\\', 2);
        if (server == std::string::npos || server == 2) {
            return 0;
        }
        std::size_t share = path.find('\\', server + 1);
        if (share == server + 1 || server + 1 == path.size()) {
            return 0;  // no share named
        }
        *unc = true;
        return share == std::string::npos ? path.size() : share + 1;
    }
    return 0;
}

// The components of path after its root; runs of backslashes give no empty
// ones.
std::vector<std::string> Components(const std::string& path, std::size_t from) {
    std::vector<std::string> components;
    std::size_t start = from;
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return components;
}

std::string JoinComponents(std::string root, const std::vector<std::string>& components,
                           std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        if (!root.empty() && root.back() != '\\') {
            root += '\\';
        }
        root += components[k];
    }
    return root;
}

// A root as the \\?\ form spells it: "C:\" as it is, "\\server\share\" as
// "UNC\server\share\".
std::string VerbatimRoot(const std::string& path, std::size_t rootLength, bool unc) {
    std::string root = unc ? "UNC" + path.substr(1, rootLength - 1) : path.substr(0, rootLength);
    if (root.back() != '\\') {
        root += '\\';
    }
    return kVerbatimPrefix + root;
}

}  // namespace

bool IsOneComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 0x20) {
            return false;
        }
        switch (c) {
            case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
                return false;
            default:
                break;
        }
    }
    return true;
}

PathForm FormOf(const std::string& path) {
    if (path.compare(0, 4, kVerbatimPrefix) == 0) {
        return PathForm::kAsIs;
    }
    bool unc = false;
    const std::size_t root = RootLength(path, &unc);
    PathForm form = PathForm::kAsIs;
    std::vector<std::string> parts = Components(path, root);
    if (unc) {
        // The server and the share are components too.
        std::vector<std::string> named = Components(path.substr(0, root), 2);
        parts.insert(parts.begin(), named.begin(), named.end());
    }
    for (const std::string& part : parts) {
        if (!IsOneComponent(part)) {
            return PathForm::kUnreachable;
        }
        if (part.back() == '.' || part.back() == ' ' || IsDeviceName(part)) {
            form = PathForm::kVerbatim;
        }
    }
    if (form == PathForm::kVerbatim && root == 0) {
        return PathForm::kUnreachable;  // only an absolute path has a \\?\ form
    }
    return form;
}

std::string VerbatimForm(const std::string& path) {
    if (path.compare(0, 4, kVerbatimPrefix) == 0) {
        return path;
    }
    bool unc = false;
    const std::size_t root = RootLength(path, &unc);
    if (root == 0) {
        return std::string();
    }
    const std::vector<std::string> parts = Components(path, root);
    return JoinComponents(VerbatimRoot(path, root, unc), parts, parts.size());
}

std::string PlaceholderFolder(const std::string& folder, const std::string& name,
                              std::string* component) {
    // A placeholder that the name does not hold, so that every one in the
    // result comes from the folder.
    std::string placeholder = "p";
    while (name.find(placeholder) != std::string::npos) {
        placeholder += 'p';
    }
    *component = placeholder;
    bool unc = false;
    const std::size_t depth = Components(folder, RootLength(folder, &unc)).size();
    std::string stand = "C:\\";
    for (std::size_t k = 0; k < depth; ++k) {
        stand += (k == 0 ? "" : "\\") + placeholder;
    }
    return stand;
}

std::string MapPlaceholders(const std::string& folder, const std::string& component,
                            const std::string& normalised) {
    if (normalised.compare(0, 3, "C:\\") != 0) {
        return std::string();
    }
    bool unc = false;
    const std::size_t root = RootLength(folder, &unc);
    if (root == 0) {
        return std::string();
    }
    const std::vector<std::string> own = Components(folder, root);
    const std::vector<std::string> result = Components(normalised, 3);
    std::size_t kept = 0;
    while (kept < result.size() && kept < own.size() && result[kept] == component) {
        ++kept;
    }
    std::string mapped = JoinComponents(folder.substr(0, root), own, kept);
    std::vector<std::string> rest(result.begin() + static_cast<std::ptrdiff_t>(kept), result.end());
    return JoinComponents(mapped, rest, rest.size());
}
