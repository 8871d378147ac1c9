// The plain rules of paths and menu texts: which names a path can hold, when
// the platform's path handling would read a path as another item, the \\?\
// form, a typed name read inside a stand-in folder, and "&" in menu texts.
#include <gtest/gtest.h>

#include <string>

#include "shell/menu_text.h"
#include "platform/paths.h"

namespace {

TEST(PathRules, OneComponentIsANameThatAPathCanHoldAsItself) {
    for (const char* name : {"obj", "proj.", "y.txt ", "NUL", "R&B", "Проект", "...", ".suo", "a b"}) {
        EXPECT_TRUE(IsOneComponent(name)) << name;
    }
    for (const char* name : {"", ".", "..", "..\\victim", "a/b", "*", "q?x", "a:b", "AC|DC", "<", ">", "\"x\"",
                             "tab\there"}) {
        EXPECT_FALSE(IsOneComponent(name)) << name;
    }
}

TEST(PathRules, FormOfAPath) {
    struct Case {
        const char* path;
        PathForm form;
    };
    const Case cases[] = {
        {"C:\\t\\fl", PathForm::kAsIs},
        {"C:\\", PathForm::kAsIs},
        {"J:\\\\bin", PathForm::kAsIs},  // a drive root joined: two backslashes mean one
        {"J:", PathForm::kAsIs},
        {"\\\\server\\share\\dir", PathForm::kAsIs},
        {"C:\\t\\proj.", PathForm::kVerbatim},
        {"C:\\t\\proj.\\x.suo", PathForm::kVerbatim},
        {"C:\\t\\y.txt ", PathForm::kVerbatim},
        {"C:\\t\\nul", PathForm::kVerbatim},
        {"C:\\t\\Con.txt", PathForm::kVerbatim},
        {"C:\\t\\com1 .log\\x", PathForm::kVerbatim},
        {"C:\\t\\lpt\xC2\xB9", PathForm::kVerbatim},
        {"C:\\t\\console", PathForm::kAsIs},
        {"C:\\t\\com10", PathForm::kAsIs},
        {"\\\\server\\share.\\dir", PathForm::kVerbatim},
        {"C:\\t\\..\\victim", PathForm::kUnreachable},
        {"C:\\t\\.\\x", PathForm::kUnreachable},
        {"C:\\t\\*", PathForm::kUnreachable},
        {"C:\\t\\a:b\\x", PathForm::kUnreachable},
        {"C:\\t/x", PathForm::kUnreachable},
        {"relative\\proj.", PathForm::kUnreachable},  // no \\?\ form without a root
        {"relative\\x", PathForm::kAsIs},
        {"\\\\?\\C:\\t\\proj.", PathForm::kAsIs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.form), static_cast<int>(FormOf(c.path))) << c.path;
    }
}

TEST(PathRules, VerbatimFormKeepsEveryNameAndOneBackslashBetween) {
    EXPECT_EQ("\\\\?\\C:\\t\\proj.\\x", VerbatimForm("C:\\t\\proj.\\x"));
    EXPECT_EQ("\\\\?\\J:\\bin.", VerbatimForm("J:\\\\bin."));
    EXPECT_EQ("\\\\?\\J:\\Rock.", VerbatimForm("J:\\Rock."));
    EXPECT_EQ("\\\\?\\J:\\", VerbatimForm("J:"));
    EXPECT_EQ("\\\\?\\UNC\\server\\share\\a. ", VerbatimForm("\\\\server\\share\\a. "));
    EXPECT_EQ("\\\\?\\C:\\t\\x", VerbatimForm("\\\\?\\C:\\t\\x"));
    EXPECT_EQ("", VerbatimForm("relative\\x."));
}

// What the platform's normalisation makes of stand-in + "\" + typed is given
// here as it gives it; the mapping puts the chosen folder's names back.
TEST(PathRules, TypedNameInsideAStandInFolderMapsBackToTheChosenOne) {
    struct Case {
        const char* folder;
        const char* typed;
        const char* stand;       // what PlaceholderFolder gives
        const char* normalised;  // what the platform makes of it
        const char* mapped;
    };
    const Case cases[] = {
        {"C:\\t\\proj.", "new", "C:\\p\\p", "C:\\p\\p\\new", "C:\\t\\proj.\\new"},
        {"C:\\t\\proj.", "sub.", "C:\\p\\p", "C:\\p\\p\\sub", "C:\\t\\proj.\\sub"},
        {"C:\\t\\proj.", "..\\beside", "C:\\p\\p", "C:\\p\\beside", "C:\\t\\beside"},
        {"C:\\t\\proj.", "..\\..\\..\\top", "C:\\pp\\pp", "C:\\top", "C:\\top"},
        {"C:\\t\\proj.", "a\\b\\", "C:\\p\\p", "C:\\p\\p\\a\\b\\", "C:\\t\\proj.\\a\\b"},
        {"C:\\t\\proj.", "pp\\p", "C:\\ppp\\ppp", "C:\\ppp\\ppp\\pp\\p", "C:\\t\\proj.\\pp\\p"},
        {"J:\\\\x.", "n", "C:\\p", "C:\\p\\n", "J:\\x.\\n"},
        {"\\\\server\\share\\a.", "n", "C:\\p", "C:\\p\\n", "\\\\server\\share\\a.\\n"},
    };
    for (const Case& c : cases) {
        std::string placeholder;
        EXPECT_EQ(c.stand, PlaceholderFolder(c.folder, c.typed, &placeholder)) << c.folder << " " << c.typed;
        EXPECT_EQ(c.mapped, MapPlaceholders(c.folder, placeholder, c.normalised)) << c.folder << " " << c.typed;
    }
    std::string placeholder;
    PlaceholderFolder("C:\\t\\proj.", "x", &placeholder);
    EXPECT_EQ("", MapPlaceholders("C:\\t\\proj.", placeholder, "\\\\.\\nul")) << "a device";
}

TEST(MenuTexts, AmpersandsAreShownAsTheyAre) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {{"R&B", "R&&B"}, {"&&", "&&&&"}, {"Rock", "Rock"}, {"&", "&&"}, {"", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, MenuTextOf(c.name));
        EXPECT_EQ(c.name, ShownMenuText(MenuTextOf(c.name)));
    }
    EXPECT_EQ("RB", ShownMenuText("R&B")) << "a lone & marks the mnemonic and is not drawn";
}

}  // namespace
