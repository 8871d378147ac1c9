#include "junk/junk_settings.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "platform/trace.h"
#include "platform/wide_text.h"
#include "junk/pattern_list.h"
#include "platform/registry_key.h"

const char kJunkSettingsKey[] = "Software\\WYX\\WYX Extensions\\RemoveJunk";
const char kJunkDirectoriesValue[] = "Directories";
const char kJunkFilesValue[] = "Files";
const char kJunkDefaultDirectories[] = "obj;bin";
const char kJunkDefaultFiles[] = "dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c";

namespace {

// The text of a value's data: a text value up to its first zero, any other
// kind as 8-bit text of the code page up to its first zero byte; the whole
// data when it holds no zero.
std::string ValueText(DWORD type, const std::vector<BYTE>& data) {
    if (type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) {
        std::wstring text(data.size() / sizeof(wchar_t), L'\0');
        std::memcpy(&text[0], data.data(), text.size() * sizeof(wchar_t));
        return Utf8(text.c_str(), std::wcslen(text.c_str()));
    }
    const char* bytes = reinterpret_cast<const char*>(data.data());
    const void* zero = std::memchr(bytes, 0, data.size());
    return Utf8FromAnsi(bytes, zero != nullptr ? static_cast<const char*>(zero) - bytes : data.size());
}

// Reads one value whole, whatever its length.
bool QueryText(const RegistryKey& key, const char* name, std::string& text) {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (key.QueryValueData(Wide(name).c_str(), &type, &data) != ERROR_SUCCESS) {
        TraceMessage("Could not query [HKCU\\%s\\%s]\n", kJunkSettingsKey, name);
        return false;
    }
    text = ValueText(type, data);
    return true;
}

}  // namespace

JunkSettingsSource ReadJunkSettings(JunkPatterns& patterns) {
    RegistryKey key;
    // Any other failure to open fails both queries below.
    const LONG opened = key.Open(HKEY_CURRENT_USER, kJunkSettingsKey, KEY_ALL_ACCESS);
    std::string directories = kJunkDefaultDirectories;
    std::string files = kJunkDefaultFiles;
    if (opened != ERROR_FILE_NOT_FOUND && (!QueryText(key, kJunkDirectoriesValue, directories) ||
                                           !QueryText(key, kJunkFilesValue, files))) {
        return JunkSettingsSource::kUnreadable;
    }
    TraceMessage("%s=[%s]\n", kJunkDirectoriesValue, directories.c_str());
    TraceMessage("%s=[%s]\n", kJunkFilesValue, files.c_str());
    SplitPatternList(directories, patterns.directories);
    SplitPatternList(files, patterns.files);
    return opened == ERROR_FILE_NOT_FOUND ? JunkSettingsSource::kDefaults : JunkSettingsSource::kOwnKey;
}

bool WriteJunkSettings(const JunkPatterns& patterns) {
    RegistryKey key;
    return key.Create(HKEY_CURRENT_USER, kJunkSettingsKey, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE) ==
               ERROR_SUCCESS &&
           key.SetText(Wide(kJunkDirectoriesValue).c_str(), Wide(JoinPatternList(patterns.directories))) ==
               ERROR_SUCCESS &&
           key.SetText(Wide(kJunkFilesValue).c_str(), Wide(JoinPatternList(patterns.files))) == ERROR_SUCCESS;
}

void WriteJunkDefaults() {
    RegistryKey settings;
    // Both always overwritten: registering again resets a user's own patterns.
    if (settings.Create(HKEY_CURRENT_USER, kJunkSettingsKey) != ERROR_SUCCESS ||
        settings.SetValue(kJunkDefaultDirectories, kJunkDirectoriesValue) != ERROR_SUCCESS ||
        settings.SetValue(kJunkDefaultFiles, kJunkFilesValue) != ERROR_SUCCESS) {
        TraceMessage("Could not write the junk defaults to [HKCU\\%s]\n", kJunkSettingsKey);
    }
}
