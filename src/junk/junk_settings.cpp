#include "junk/junk_settings.h"

#include <windows.h>

#include <cstring>

#include "handlers/trace.h"
#include "junk/pattern_list.h"
#include "server/registry_key.h"

const char kJunkSettingsKey[] = "Software\\WYX\\WYX Extensions\\RemoveJunk";
const char kJunkDirectoriesValue[] = "Directories";
const char kJunkFilesValue[] = "Files";

namespace {

const DWORD kValueBytes = 260;

// Reads one value as 8-bit text: up to its first zero byte, or the whole
// data when it holds none.
bool QueryText(const RegistryKey& key, const char* name, std::string& text) {
    char buffer[kValueBytes] = {};
    DWORD bytes = kValueBytes;
    if (key.QueryValue(name, buffer, &bytes) != ERROR_SUCCESS) {
        TraceMessage("Could not query [HKCU\\%s\\%s]\n", kJunkSettingsKey, name);
        return false;
    }
    const void* zero = std::memchr(buffer, 0, bytes);
    text.assign(buffer, zero != nullptr ? static_cast<const char*>(zero) - buffer : bytes);
    return true;
}

}  // namespace

void ReadJunkSettings(JunkPatterns& patterns) {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, kJunkSettingsKey, KEY_ALL_ACCESS);  // a failure fails both queries
    std::string directories;
    std::string files;
    if (!QueryText(key, kJunkDirectoriesValue, directories) ||
        !QueryText(key, kJunkFilesValue, files)) {
        return;
    }
    TraceMessage("%s=[%s]\n", kJunkDirectoriesValue, directories.c_str());
    TraceMessage("%s=[%s]\n", kJunkFilesValue, files.c_str());
    SplitPatternList(directories, patterns.directories);
    SplitPatternList(files, patterns.files);
}
