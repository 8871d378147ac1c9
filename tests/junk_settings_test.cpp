// The junk patterns as the current user's registry holds them.
#include <gtest/gtest.h>

#include <windows.h>

#include "junk/junk_settings.h"
#include "support/registry_sandbox.h"

namespace {

TEST(JunkSettings, SandboxIsolatesTheUsersKey) {
    UserRegistrySandbox sandbox;
    SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, "obj;bin");
    SetUserValue(kJunkSettingsKey, kJunkFilesValue, "*.ncb");
    JunkPatterns patterns;
    ReadJunkSettings(patterns);
    EXPECT_EQ((std::vector<std::string>{"obj", "bin"}), patterns.directories);
    EXPECT_EQ((std::vector<std::string>{"*.ncb"}), patterns.files);
}

}  // namespace
