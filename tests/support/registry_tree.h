// Registry key trees of the real registry as text, for comparing what a step
// wrote with what it should have written, and a key taken away for a test's
// length.  Paths start with their root: "HKCR\...", "HKLM\...", "HKCU\...",
// the process's own registry view; a root ending in 32 or 64 ("HKCR32\...",
// "HKLM64\...") names the 32-bit or the 64-bit view of 64-bit Windows.
#ifndef WYX_TESTS_REGISTRY_TREE_H
#define WYX_TESTS_REGISTRY_TREE_H

#include <windows.h>

#include <string>
#include <vector>

struct RegistryValue {
    std::string name;  // empty for the default value
    DWORD type;
    std::string data;  // the bytes as stored
};

struct RegistryNode {
    std::string path;  // below the tree's root; empty for the root itself
    std::vector<RegistryValue> values;
};

// The key at path and all its subkeys with their values, parents before
// children; empty when the key is missing.
std::vector<RegistryNode> ReadKeyTree(const std::string& path);

bool KeyExists(const std::string& path);

// One line of the text form: a key, or one value of a key.  A value reads
//   KEY : NAME = TYPE "DATA"
// with "@" for the default value's name and every byte of the data shown,
// a zero byte as \0.
std::string KeyLine(const std::string& key);
std::string ValueLine(const std::string& key, const RegistryValue& value);

// The tree at path as sorted lines, each ending in a newline; the root's
// own name as stored (its letter case), the path above it as given.
// Empty when the key is missing.
std::string KeyTreeText(const std::string& path);

// Writes a REG_SZ value (terminating zero counted), creating the key.
void WriteText(const std::string& key, const std::string& name, const std::string& text);

// Deletes a key with everything below it, or one value; nothing when missing.
void DeleteKeyTree(const std::string& path);
void DeleteValue(const std::string& key, const std::string& name);

// Deletes the key at path with everything below it for the object's life,
// and puts it back as it was (keys and values) when the object goes.
class RemovedKey {
public:
    explicit RemovedKey(const std::string& path);
    ~RemovedKey();
    RemovedKey(const RemovedKey&) = delete;
    RemovedKey& operator=(const RemovedKey&) = delete;

    // Whether there was a key to take away.
    bool existed() const { return !saved_.empty(); }

private:
    std::string path_;
    std::vector<RegistryNode> saved_;
};

#endif
