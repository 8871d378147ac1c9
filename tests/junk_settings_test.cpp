// The junk patterns as the current user's registry holds them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "junk/junk_settings.h"
#include "support/registry_sandbox.h"

namespace {

using Patterns = std::vector<std::string>;

const char kDefaultDirectories[] = "obj;bin";
const char kDefaultFiles[] = "dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c";

JunkPatterns Read() {
    JunkPatterns patterns;
    ReadJunkSettings(patterns);
    return patterns;
}

TEST(JunkSettings, SandboxIsolatesTheUsersKey) {
    UserRegistrySandbox sandbox;
    SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, "obj;bin");
    SetUserValue(kJunkSettingsKey, kJunkFilesValue, "*.ncb");
    JunkPatterns patterns;
    ReadJunkSettings(patterns);
    EXPECT_EQ((std::vector<std::string>{"obj", "bin"}), patterns.directories);
    EXPECT_EQ((std::vector<std::string>{"*.ncb"}), patterns.files);
}

// One stored value: its data, type and size in bytes (npos: the text and its
// terminating zero), or no value at all.
struct StoredValue {
    std::string data;
    DWORD type = REG_SZ;
    size_t bytes = std::string::npos;
    bool missing = false;
};

StoredValue Text(const std::string& text) { return {text}; }
StoredValue Missing() { return {"", REG_SZ, std::string::npos, true}; }

struct SettingsCase {
    const char* what;
    StoredValue directories;
    StoredValue files;
    Patterns expectedDirectories;
    Patterns expectedFiles;
};

// Values of any length are read whole: 259 characters, 260, and far more.
const std::string kLongItem(255, 'x');
const std::string k259 = kLongItem + ";*.c";
const std::string k260 = kLongItem + ";*.cc";

TEST(JunkSettings, ValuesBecomeTheListsOrBothStayEmpty) {
    ASSERT_EQ(259u, k259.size());
    ASSERT_EQ(260u, k260.size());
    const Patterns defaultDirectories = {"obj", "bin"};
    const Patterns defaultFiles = {"dlldata.c", "*.ncb", "*.plg", "*.suo", "*_i.c", "*_p.c"};
    const SettingsCase cases[] = {
        {"registration defaults", Text(kDefaultDirectories), Text(kDefaultFiles),
         defaultDirectories, defaultFiles},
        {"trailing semicolon", Text("obj;"), Text("*.ncb;"), {"obj", ""}, {"*.ncb", ""}},
        {"leading semicolon", Text(";obj"), Text(kDefaultFiles), {"", "obj"}, defaultFiles},
        {"empty values", Text(""), Text(""), {""}, {""}},
        {"two semicolons", Text(";;"), Text(kDefaultFiles), {"", "", ""}, defaultFiles},
        {"leading blank kept", Text("obj; bin"), Text("*.ncb; *.suo"), {"obj", " bin"},
         {"*.ncb", " *.suo"}},
        {"case kept", Text("OBJ;Bin"), Text("*.NCB"), {"OBJ", "Bin"}, {"*.NCB"}},
        {"Files of 259 characters", Text(kDefaultDirectories), Text(k259), defaultDirectories,
         {kLongItem, "*.c"}},
        {"Directories of 259 characters", Text(k259), Text(kDefaultFiles), {kLongItem, "*.c"},
         defaultFiles},
        {"Files of 260 characters", Text(kDefaultDirectories), Text(k260), defaultDirectories,
         {kLongItem, "*.cc"}},
        {"Directories of 260 characters", Text(k260), Text(kDefaultFiles), {kLongItem, "*.cc"},
         defaultFiles},
        {"Files missing", Text(kDefaultDirectories), Missing(), {}, {}},
        {"Directories missing", Missing(), Text(kDefaultFiles), {}, {}},
        {"REG_EXPAND_SZ is not expanded", {"%TEMP%;obj", REG_EXPAND_SZ},
         {"%TEMP%;*.ncb", REG_EXPAND_SZ}, {"%TEMP%", "obj"}, {"%TEMP%", "*.ncb"}},
        // No zero byte in the data: the text is all of it and nothing more.
        {"REG_BINARY without a zero", {"obj;bin", REG_BINARY, 7}, {"*.ncb", REG_BINARY, 5},
         {"obj", "bin"}, {"*.ncb"}},
        {"REG_BINARY of 260 bytes without a zero", {k260, REG_BINARY, 260},
         Text(kDefaultFiles), {kLongItem, "*.cc"}, defaultFiles},
        {"embedded zero ends the text", {std::string("obj\0;bin", 8), REG_SZ, 9},
         {std::string("*.ncb\0*.suo", 11), REG_BINARY, 11}, {"obj"}, {"*.ncb"}},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        UserRegistrySandbox sandbox;
        if (!c.directories.missing) {
            SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, c.directories.data,
                         c.directories.type, c.directories.bytes);
        }
        if (!c.files.missing) {
            SetUserValue(kJunkSettingsKey, kJunkFilesValue, c.files.data, c.files.type,
                         c.files.bytes);
        }
        JunkPatterns patterns = Read();
        EXPECT_EQ(c.expectedDirectories, patterns.directories);
        EXPECT_EQ(c.expectedFiles, patterns.files);
    }
}

// A user who adds patterns past 259 characters keeps every one of them, and
// patterns the code page cannot hold are kept as they are.
TEST(JunkSettings, LongAndUnicodeValuesAreReadWhole) {
    std::string directories, files;
    Patterns expectedDirectories, expectedFiles;
    for (int i = 0; directories.size() < 4000; ++i) {
        const std::string n = std::to_string(i);
        expectedDirectories.push_back("obj" + n);
        expectedFiles.push_back("*.ext" + n);
        directories += (i ? ";" : "") + expectedDirectories.back();
        files += (i ? ";" : "") + expectedFiles.back();
    }
    const std::string unicodeDirectory = "\xD0\x9E\xD0\x91\xD0\xAA";   // Cyrillic
    const std::string unicodeFile = "*_\xE6\xAD\x8C.c";                 // CJK
    expectedDirectories.push_back(unicodeDirectory);
    expectedFiles.push_back(unicodeFile);
    directories += ";" + unicodeDirectory;
    files += ";" + unicodeFile;
    ASSERT_GT(files.size(), 4000u);

    UserRegistrySandbox sandbox;
    SetUserText(kJunkSettingsKey, kJunkDirectoriesValue, directories);
    SetUserText(kJunkSettingsKey, kJunkFilesValue, files);
    const JunkPatterns patterns = Read();
    EXPECT_EQ(expectedDirectories, patterns.directories);
    EXPECT_EQ(expectedFiles, patterns.files);
}

// A user of the machine other than the one who registered has no settings
// key: he works with the defaults, and reading them writes nothing.  A key of
// his own is his choice, even when it holds nothing usable.
TEST(JunkSettings, WithoutAKeyOfHisOwnAUserWorksWithTheDefaults) {
    const Patterns defaultDirectories = {"obj", "bin"};
    const Patterns defaultFiles = {"dlldata.c", "*.ncb", "*.plg", "*.suo", "*_i.c", "*_p.c"};
    {
        UserRegistrySandbox sandbox;
        JunkPatterns patterns = Read();
        EXPECT_EQ(defaultDirectories, patterns.directories);
        EXPECT_EQ(defaultFiles, patterns.files);
        EXPECT_FALSE(UserKeyExists("Software\\WYX")) << "reading writes nothing";
    }
    {
        // The values one level too high, and under a sibling key, are not the settings.
        UserRegistrySandbox sandbox;
        SetUserValue("Software\\WYX\\WYX Extensions", kJunkDirectoriesValue, "x");
        SetUserValue("Software\\WYX\\WYX Extensions", kJunkFilesValue, "*.x");
        SetUserValue("Software\\WYX\\WYX Extensions\\RemoveJunk2", kJunkDirectoriesValue, "x");
        SetUserValue("Software\\WYX\\WYX Extensions\\RemoveJunk2", kJunkFilesValue, "*.x");
        JunkPatterns patterns = Read();
        EXPECT_EQ(defaultDirectories, patterns.directories);
        EXPECT_EQ(defaultFiles, patterns.files);
    }
    {
        UserRegistrySandbox sandbox;
        SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, "obj");
        DeleteUserValue(kJunkSettingsKey, kJunkDirectoriesValue);  // the key stays, empty
        ASSERT_TRUE(UserKeyExists(kJunkSettingsKey));
        JunkPatterns patterns = Read();
        EXPECT_EQ(Patterns{}, patterns.directories);
        EXPECT_EQ(Patterns{}, patterns.files);
    }
}

// Each reading sees the values as they are now.
TEST(JunkSettings, EachReadingSeesTheCurrentValues) {
    UserRegistrySandbox sandbox;
    SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, "obj");
    SetUserValue(kJunkSettingsKey, kJunkFilesValue, "*.ncb");
    JunkPatterns first = Read();
    SetUserValue(kJunkSettingsKey, kJunkFilesValue, "*.suo");
    JunkPatterns second = Read();
    DeleteUserValue(kJunkSettingsKey, kJunkFilesValue);
    JunkPatterns third = Read();
    EXPECT_EQ(Patterns{"*.ncb"}, first.files);
    EXPECT_EQ(Patterns{"*.suo"}, second.files);
    EXPECT_EQ(Patterns{}, third.directories);
    EXPECT_EQ(Patterns{}, third.files);
}

}  // namespace
