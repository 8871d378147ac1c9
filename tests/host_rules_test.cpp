// The shell host's rules for Windows 11's menu: which of the packages'
// commands apply to the item a menu is opened on, where a command's server
// lies, and how a title path finds a command whose title holds "/".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell_host/package_rules.h"

namespace {

const MenuSubject kTextFile = {MenuSubject::kFile, ".txt"};
const MenuSubject kSong = {MenuSubject::kFile, ".mp3"};
const MenuSubject kNoExtension = {MenuSubject::kFile, ""};
const MenuSubject kFolder = {MenuSubject::kFolder, ""};
const MenuSubject kDottedFolder = {MenuSubject::kFolder, ".mp3"};
const MenuSubject kBackground = {MenuSubject::kBackground, ""};

struct TypeCase {
    const char* type;
    // Whether it applies to a .txt file, a .mp3 file, a file without
    // extension, a folder, a folder named like a song, a background.
    bool txt, mp3, bare, folder, dottedFolder, background;
};

const TypeCase kTypeCases[] = {
    {"*", true, true, true, false, false, false},
    {"Directory", false, false, false, true, true, false},
    {"directory", false, false, false, true, true, false},
    {"Directory\\Background", false, false, false, false, false, true},
    {"DIRECTORY\\BACKGROUND", false, false, false, false, false, true},
    {".mp3", false, true, false, false, false, false},
    {".MP3", false, true, false, false, false, false},
    {".mp", false, false, false, false, false, false},
    {".", false, false, false, false, false, false},
    {"", false, false, false, false, false, false},
    // A ProgID, and the shell's other names for folders, name nothing here.
    {"Winamp.File", false, false, false, false, false, false},
    {"Folder", false, false, false, false, false, false},
    {"Directory\\", false, false, false, false, false, false},
};

TEST(HostRules, ItemTypesApplyAsExplorerReadsThem) {
    for (const TypeCase& c : kTypeCases) {
        SCOPED_TRACE(std::string("type \"") + c.type + "\"");
        EXPECT_EQ(c.txt, ItemTypeApplies(c.type, kTextFile));
        EXPECT_EQ(c.mp3, ItemTypeApplies(c.type, kSong));
        EXPECT_EQ(c.bare, ItemTypeApplies(c.type, kNoExtension));
        EXPECT_EQ(c.folder, ItemTypeApplies(c.type, kFolder));
        EXPECT_EQ(c.dottedFolder, ItemTypeApplies(c.type, kDottedFolder));
        EXPECT_EQ(c.background, ItemTypeApplies(c.type, kBackground));
    }
}

std::vector<std::string> VerbsOf(const std::vector<PackageCommand>& commands) {
    std::vector<std::string> verbs;
    for (const PackageCommand& command : commands) {
        verbs.push_back(command.package + "/" + command.verb);
    }
    return verbs;
}

TEST(HostRules, EachVerbOfAPackageIsOneEntryInManifestOrder) {
    const std::vector<PackageCommand> commands = {
        {"P.Songs", "*", "Tag", "1", "a.DLL"},
        {"P.Songs", ".mp3", "Tag", "1", "a.DLL"},  // the same verb again: one entry
        {"P.Songs", ".mp3", "Play", "2", "a.DLL"},
        {"P.Folders", "Directory", "Sweep", "3", "b.DLL"},
        {"P.Folders", "Directory\\Background", "Sweep", "3", "b.DLL"},
        {"P.Other", "*", "Tag", "4", "c.DLL"},  // another package's verb of that name
    };
    EXPECT_EQ((std::vector<std::string>{"P.Songs/Tag", "P.Songs/Play", "P.Other/Tag"}),
              VerbsOf(CommandsFor(commands, kSong)));
    EXPECT_EQ((std::vector<std::string>{"P.Songs/Tag", "P.Other/Tag"}), VerbsOf(CommandsFor(commands, kTextFile)));
    EXPECT_EQ((std::vector<std::string>{"P.Folders/Sweep"}), VerbsOf(CommandsFor(commands, kFolder)));
    EXPECT_EQ((std::vector<std::string>{"P.Folders/Sweep"}), VerbsOf(CommandsFor(commands, kBackground)));
    // The entry of the first item type that applies is the one kept.
    EXPECT_EQ("*", CommandsFor(commands, kSong)[0].itemType);
}

TEST(HostRules, ClassIdentitiesCompareWithOrWithoutBracesInAnyCase) {
    EXPECT_TRUE(SameClass("9219AE2A-A76B-4715-A63D-6A465BBD7FCE", "{9219ae2a-a76b-4715-a63d-6a465bbd7fce}"));
    EXPECT_TRUE(SameClass("{9219AE2A-A76B-4715-A63D-6A465BBD7FCE}", "9219AE2A-A76B-4715-A63D-6A465BBD7FCE"));
    EXPECT_FALSE(SameClass("9219AE2A-A76B-4715-A63D-6A465BBD7FCE", "9219AE2A-A76B-4715-A63D-6A465BBD7FCF"));
    EXPECT_FALSE(SameClass("", ""));
}

TEST(HostRules, TheServerLiesInTheExternalLocation) {
    EXPECT_EQ("C:\\Program Files\\wyxExtensions\\wyxExtensions.DLL",
              ServerPath("C:\\Program Files\\wyxExtensions", "wyxExtensions.DLL"));
    EXPECT_EQ("C:\\Program Files\\wyx\\bin\\x64\\wyx.DLL", ServerPath("C:\\Program Files\\wyx", "bin/x64\\wyx.DLL"));
}

struct StepCase {
    const char* path;
    const char* title;
    bool first;        // title is the path's first step
    const char* rest;  // what is left below it
};

const StepCase kStepCases[] = {
    {"Remove Junk!", "Remove Junk!", true, ""},
    {"De3Dodazi/Rock", "De3Dodazi", true, "Rock"},
    {"De3Dodazi/Rock/x", "De3Dodazi", true, "Rock/x"},
    // A title with "/" in it is one step.
    {"RO!/RW!/RO!", "RO!/RW!", true, "RO!"},
    {"RO!/RW!/RO!", "RO!", true, "RW!/RO!"},
    {"RO!/RW!", "RO!/RW!", true, ""},
    // A title that is only the start of a step, or a path that ends in "/".
    {"De3DodaziRock", "De3Dodazi", false, ""},
    {"De3Dodazi/", "De3Dodazi", false, ""},
    {"De3", "De3Dodazi", false, ""},
    {"", "", false, ""},
    {"RO!", "", false, ""},
};

TEST(HostRules, ATitlePathFindsItsFirstStepEvenWhereATitleHoldsASlash) {
    for (const StepCase& c : kStepCases) {
        SCOPED_TRACE(std::string(c.path) + " under " + c.title);
        std::string rest = "unchanged";
        EXPECT_EQ(c.first, FirstStepIs(c.path, c.title, &rest));
        if (c.first) {
            EXPECT_EQ(c.rest, rest);
        }
    }
}

}  // namespace
