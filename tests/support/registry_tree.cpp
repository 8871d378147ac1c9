#include "support/registry_tree.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/wide_text.h"

namespace {

struct SplitPath {
    HKEY root;
    std::string rootName;
    std::string subkey;  // below the root; empty for the root itself
    REGSAM view;         // KEY_WOW64_32KEY, KEY_WOW64_64KEY or 0 for the process's own
};

SplitPath Split(const std::string& path) {
    const std::string::size_type slash = path.find('\\');
    SplitPath split{nullptr, path.substr(0, slash),
                    slash == std::string::npos ? std::string() : path.substr(slash + 1), 0};
    const std::string::size_type digits = split.rootName.size() < 2 ? 0 : split.rootName.size() - 2;
    if (split.rootName.compare(digits, 2, "32") == 0 || split.rootName.compare(digits, 2, "64") == 0) {
        split.view = split.rootName.compare(digits, 2, "32") == 0 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
        split.rootName.resize(digits);
    }
    if (split.rootName == "HKCR") {
        split.root = HKEY_CLASSES_ROOT;
    } else if (split.rootName == "HKLM") {
        split.root = HKEY_LOCAL_MACHINE;
    } else if (split.rootName == "HKCU") {
        split.root = HKEY_CURRENT_USER;
    } else {
        throw std::invalid_argument("no registry root in " + path);
    }
    return split;
}

class Key {
public:
    Key() = default;
    ~Key() {
        if (key_ != nullptr) {
            RegCloseKey(key_);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY* Put() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

bool OpenPath(const std::string& path, REGSAM rights, Key* key) {
    const SplitPath split = Split(path);
    return RegOpenKeyExA(split.root, split.subkey.c_str(), 0, rights | split.view, key->Put()) == ERROR_SUCCESS;
}

// The key's own name as the registry stores it, from its full name.
std::string StoredName(HKEY key, const std::string& fallback) {
    typedef LONG(WINAPI * NtQueryKeyFunction)(HANDLE, int, void*, ULONG, ULONG*);
    auto query = reinterpret_cast<NtQueryKeyFunction>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryKey")));
    const int keyNameInformation = 3;
    std::vector<ULONG> buffer(2048);
    ULONG size = 0;
    if (query == nullptr ||
        query(key, keyNameInformation, buffer.data(), static_cast<ULONG>(buffer.size() * sizeof(ULONG)),
              &size) != 0) {
        return fallback;
    }
    const wchar_t* name = reinterpret_cast<const wchar_t*>(&buffer[1]);
    std::wstring full(name, buffer[0] / sizeof(wchar_t));
    std::wstring last = full.substr(full.rfind(L'\\') + 1);
    char text[1024] = {};
    WideCharToMultiByte(CP_ACP, 0, last.c_str(), -1, text, sizeof text, nullptr, nullptr);
    return lstrcmpiA(text, fallback.c_str()) == 0 ? std::string(text) : fallback;
}

// Subkeys are opened in the view of their parent: a view is not inherited.
void ReadInto(HKEY key, const std::string& relative, REGSAM view, std::vector<RegistryNode>* nodes) {
    DWORD maxData = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &maxData, nullptr, nullptr);
    RegistryNode node{relative, {}};
    std::vector<char> name(16384);
    std::string data(maxData * 2 + 16, '\0');
    for (DWORD index = 0;; ++index) {
        DWORD nameSize = static_cast<DWORD>(name.size());
        DWORD dataSize = static_cast<DWORD>(data.size());
        DWORD type = 0;
        LONG result = RegEnumValueA(key, index, name.data(), &nameSize, nullptr, &type,
                                    reinterpret_cast<BYTE*>(&data[0]), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS || (result == ERROR_INVALID_HANDLE && index == 0)) {
            break;  // the second: values the system serves, not stores (its performance texts)
        }
        if (result == ERROR_MORE_DATA && dataSize > data.size()) {
            // A value the key's own figures understate: the same one again
            // with room for it.
            data.resize(dataSize);
            --index;
            continue;
        }
        if (result != ERROR_SUCCESS) {
            throw std::runtime_error("cannot read a value below " + relative);
        }
        node.values.push_back({std::string(name.data(), nameSize), type, data.substr(0, dataSize)});
    }
    std::sort(node.values.begin(), node.values.end(),
              [](const RegistryValue& a, const RegistryValue& b) { return a.name < b.name; });
    nodes->push_back(node);

    // Subkeys by their wide names, which the ANSI code page may not hold
    // (the system's own keys have such names); shown as UTF-8.
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0;; ++index) {
        wchar_t subkey[256];
        DWORD size = 256;
        if (RegEnumKeyExW(key, index, subkey, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        subkeys.emplace_back(subkey, size);
    }
    for (const std::wstring& subkey : subkeys) {
        Key child;
        const std::string name = Utf8(subkey);
        if (RegOpenKeyExW(key, subkey.c_str(), 0, KEY_READ | view, child.Put()) != ERROR_SUCCESS) {
            throw std::runtime_error("cannot open " + name + " below " + relative);
        }
        ReadInto(child.Get(), relative.empty() ? name : relative + "\\" + name, view, nodes);
    }
}

const char* TypeName(DWORD type) {
    switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return "REG_?";
    }
}

}  // namespace

std::vector<RegistryNode> ReadKeyTree(const std::string& path) {
    std::vector<RegistryNode> nodes;
    Key key;
    if (OpenPath(path, KEY_READ, &key)) {
        ReadInto(key.Get(), std::string(), Split(path).view, &nodes);
    }
    return nodes;
}

bool KeyExists(const std::string& path) {
    Key key;
    return OpenPath(path, KEY_READ, &key);
}

std::string KeyLine(const std::string& key) { return key + "\n"; }

std::string ValueLine(const std::string& key, const RegistryValue& value) {
    std::string data;
    for (unsigned char c : value.data) {
        if (c == 0) {
            data += "\\0";
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            data += escaped;
        } else {
            data += static_cast<char>(c);
        }
    }
    return key + " : " + (value.name.empty() ? "@" : value.name) + " = " + TypeName(value.type) +
           " \"" + data + "\"\n";
}

std::string KeyTreeText(const std::string& path) {
    Key key;
    if (!OpenPath(path, KEY_READ, &key)) {
        return std::string();
    }
    const std::string::size_type slash = path.rfind('\\');
    const std::string root = path.substr(0, slash + 1) + StoredName(key.Get(), path.substr(slash + 1));
    std::vector<RegistryNode> nodes;
    ReadInto(key.Get(), std::string(), Split(path).view, &nodes);
    std::vector<std::string> lines;
    for (const RegistryNode& node : nodes) {
        const std::string name = node.path.empty() ? root : root + "\\" + node.path;
        lines.push_back(KeyLine(name));
        for (const RegistryValue& value : node.values) {
            lines.push_back(ValueLine(name, value));
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

void WriteText(const std::string& key, const std::string& name, const std::string& text) {
    const SplitPath split = Split(key);
    Key handle;
    if (RegCreateKeyExA(split.root, split.subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS | split.view, nullptr, handle.Put(), nullptr) != ERROR_SUCCESS ||
        RegSetValueExA(handle.Get(), name.c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>(text.size() + 1)) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write " + key + " : " + name);
    }
}

void DeleteKeyTree(const std::string& path) {
    const SplitPath split = Split(path);
    Key key;
    if (RegOpenKeyExA(split.root, split.subkey.c_str(), 0, KEY_ALL_ACCESS | split.view, key.Put()) ==
        ERROR_SUCCESS) {
        RegDeleteTreeA(key.Get(), nullptr);  // what is below it
    }
    RegDeleteKeyExA(split.root, split.subkey.c_str(), split.view, 0);
}

void DeleteValue(const std::string& key, const std::string& name) {
    Key handle;
    if (OpenPath(key, KEY_SET_VALUE, &handle)) {
        RegDeleteValueA(handle.Get(), name.c_str());
    }
}

RemovedKey::RemovedKey(const std::string& path) : path_(path), saved_(ReadKeyTree(path)) {
    if (saved_.empty()) {
        return;
    }
    DeleteKeyTree(path);
    if (KeyExists(path)) {
        throw std::runtime_error("cannot remove " + path);
    }
}

RemovedKey::~RemovedKey() {
    const SplitPath split = Split(path_);
    for (const RegistryNode& node : saved_) {
        const std::string subkey = node.path.empty() ? split.subkey : split.subkey + "\\" + node.path;
        Key key;
        if (RegCreateKeyExA(split.root, subkey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS | split.view, nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
            continue;
        }
        for (const RegistryValue& value : node.values) {
            RegSetValueExA(key.Get(), value.name.c_str(), 0, value.type,
                           reinterpret_cast<const BYTE*>(value.data.data()),
                           static_cast<DWORD>(value.data.size()));
        }
    }
}
