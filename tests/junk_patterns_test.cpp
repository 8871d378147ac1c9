// Which names are junk: the file and directory pattern tests, and the
// splitting of a stored value into its pattern list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "junk/junk_patterns.h"
#include "junk/pattern_list.h"

namespace {

using Patterns = std::vector<std::string>;

enum class Kind { kFile, kDirectory };

const char* KindName(Kind kind) { return kind == Kind::kFile ? "file" : "directory"; }

// The lists that registration writes.
Patterns DefaultPatterns(Kind kind) {
    Patterns list;
    SplitPatternList(kind == Kind::kFile ? "dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c" : "obj;bin",
                     list);
    return list;
}

bool Matches(Kind kind, const std::string& name, const std::string& pattern) {
    return kind == Kind::kFile ? MatchesFilePattern(name, pattern)
                               : MatchesDirectoryPattern(name, pattern);
}

// --- Patterns ----------------------------------------------------------------

struct DefaultCase {
    const char* name;
    Kind kind;
    const char* matchedBy;  // the one default pattern of the entry's kind that matches; "" none
};

// A file is tried against the file patterns only, a directory against the
// directory patterns only.
TEST(JunkPatterns, DefaultPatternsJudgeTheUsualEntries) {
    const DefaultCase cases[] = {
        {"dlldata.c", Kind::kFile, "dlldata.c"},
        {"DllData.c", Kind::kFile, ""},
        {"project.ncb", Kind::kFile, "*.ncb"},
        {"project.NCB", Kind::kFile, ""},
        {"project.ncb.old", Kind::kFile, ""},
        {"server_i.c", Kind::kFile, "*_i.c"},
        {"a_i.c_i.c", Kind::kFile, ""},
        {"obj", Kind::kDirectory, "obj"},
        {"Bin", Kind::kDirectory, "bin"},
        {"objects", Kind::kDirectory, ""},
        {"obj", Kind::kFile, ""},
        {"x.suo", Kind::kDirectory, ""},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(std::string(KindName(c.kind)) + " " + c.name);
        Patterns matched;
        for (const std::string& pattern : DefaultPatterns(c.kind)) {
            if (Matches(c.kind, c.name, pattern)) {
                matched.push_back(pattern);
            }
        }
        EXPECT_EQ(*c.matchedBy == '\0' ? Patterns{} : Patterns{c.matchedBy}, matched);
    }
}

struct PatternCase {
    const char* why;
    Kind kind;
    std::string name;
    std::string pattern;
    bool matches;
};

TEST(JunkPatterns, EdgeCases) {
    const PatternCase cases[] = {
        // A leading star: the first occurrence of the rest must end the name.
        {"first occurrence only", Kind::kFile, "a_i.c_i.c", "*_i.c", false},
        {"first occurrence ends the name", Kind::kFile, "x_i.c", "*_i.c", true},
        {"lone star", Kind::kFile, "x", "*", false},
        {"lone star, longer name", Kind::kFile, "project.ncb", "*", false},
        {"name is the fixed part", Kind::kFile, ".ncb", "*.ncb", true},
        {"name is the fixed part", Kind::kFile, "_p.c", "*_p.c", true},
        {"ending", Kind::kFile, "x_p.c", "*_p.c", true},
        {"fixed part inside", Kind::kFile, "x_p.c.txt", "*_p.c", false},
        {"case of the ending", Kind::kFile, "x_P.c", "*_p.c", false},
        {"case of the ending, upper pattern", Kind::kFile, "x.ncb", "*.NCB", false},
        {"fixed part longer than the name", Kind::kFile, "ncb", "*.ncb", false},
        {"second star is literal", Kind::kFile, "a.ncb", "**.ncb", false},
        {"second star is literal", Kind::kFile, "a*.ncb", "**.ncb", true},
        {"'?' after the star is literal", Kind::kFile, "a.c", "*?.c", false},
        {"'?' after the star is literal", Kind::kFile, "a?.c", "*?.c", true},
        // A plain file pattern: the whole name, letter case included.
        {"empty file pattern", Kind::kFile, "x", "", false},
        {"star not first", Kind::kFile, "foo.c", "foo*.c", false},
        {"star not first", Kind::kFile, "foobar.c", "foo*.c", false},
        {"'?' is literal", Kind::kFile, "a.c", "?.c", false},
        {"pattern inside the name", Kind::kFile, "mydlldata.c", "dlldata.c", false},
        {"pattern starts the name", Kind::kFile, "dlldata.c.bak", "dlldata.c", false},
        {"pattern longer than the name", Kind::kFile, "dll", "dlldata.c", false},
        {"file case is exact", Kind::kFile, "DLLDATA.C", "dlldata.c", false},
        // Directory patterns: no wildcard, A to Z fold, every other byte exact.
        {"empty directory pattern", Kind::kDirectory, "obj", "", false},
        {"star is literal", Kind::kDirectory, "obj", "*obj", false},
        {"star is literal", Kind::kDirectory, "xobj", "*obj", false},
        {"'?' is literal", Kind::kDirectory, "obj", "ob?", false},
        {"upper-case name", Kind::kDirectory, "OBJ", "obj", true},
        {"upper-case pattern", Kind::kDirectory, "obj", "OBJ", true},
        {"mixed case", Kind::kDirectory, "oBj", "ObJ", true},
        {"A and Z fold", Kind::kDirectory, "az", "AZ", true},
        {"0xC4 and 0xE4 do not fold", Kind::kDirectory, "\xC4rger", "\xE4rger", false},
        {"0xE4 and 0xC4 do not fold", Kind::kDirectory, "\xE4rger", "\xC4rger", false},
        {"equal bytes above 0x7F", Kind::kDirectory, "CAF\xC9", "caf\xC9", true},
        {"'@' and '`' do not fold", Kind::kDirectory, "@obj", "`obj", false},
        {"'[' and '{' do not fold", Kind::kDirectory, "a[b", "a{b", false},
        {"pattern is a prefix", Kind::kDirectory, "objects", "obj", false},
        {"pattern longer than the name", Kind::kDirectory, "ob", "obj", false},
        {"name is a suffix", Kind::kDirectory, "bin", "xbin", false},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": " + KindName(c.kind) + " [" + c.name +
                     "], pattern [" + c.pattern + "]");
        EXPECT_EQ(c.matches, Matches(c.kind, c.name, c.pattern));
    }
}

// --- Pattern lists -----------------------------------------------------------

struct SplitCase {
    std::string text;
    Patterns before;
    Patterns after;
};

TEST(JunkPatterns, SplitPatternListTakesItemsAsTheyStand) {
    const SplitCase cases[] = {
        {"obj;bin", {}, {"obj", "bin"}},
        {"obj", {}, {"obj"}},
        {"obj;", {}, {"obj", ""}},
        {";obj", {}, {"", "obj"}},
        {"obj; bin", {}, {"obj", " bin"}},
        {"obj ;bin ", {}, {"obj ", "bin "}},
        {" obj; bin", {}, {" obj", " bin"}},
        {"", {}, {""}},
        {";", {}, {"", ""}},
        {";;", {}, {"", "", ""}},
        {"obj;;bin", {}, {"obj", "", "bin"}},
        {"*.NCB;Obj", {}, {"*.NCB", "Obj"}},
        {"obj;bin", {"old", ""}, {"old", "", "obj", "bin"}},
        {"", {"old"}, {"old", ""}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("[" + c.text + "] after " + std::to_string(c.before.size()) + " items");
        Patterns list = c.before;
        SplitPatternList(c.text, list);
        EXPECT_EQ(c.after, list);
    }
}

}  // namespace
