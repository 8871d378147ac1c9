// The junk sweep over real folder trees, with the deletion requests recorded
// in place of the shell's file operation (which would wait for a person).
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <chrono>
#include <cwchar>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "junk/junk_sweep.h"
#include "support/temp_folder.h"
#include "support/unicode_names.h"
#include "support/unix_shell.h"

namespace {

struct Request {
    std::string path;
    std::string title;
};

bool operator==(const Request& a, const Request& b) { return a.path == b.path && a.title == b.title; }
void PrintTo(const Request& r, std::ostream* os) { *os << r.path << " (" << r.title << ")"; }

std::vector<Request> g_requests;
std::vector<std::string> g_fieldFaults;

// Records one request and checks its fields; deletes nothing.
int WINAPI RecordDeletion(SHFILEOPSTRUCTW* operation) {
    const wchar_t* from = operation->pFrom;
    const std::string path = Utf8(from);
    if (from[std::wcslen(from) + 1] != L'\0') {
        g_fieldFaults.push_back(path + ": pFrom is not a list of one path");
    }
    if (operation->hwnd != nullptr || operation->wFunc != FO_DELETE || operation->pTo != nullptr ||
        operation->fFlags != (FOF_ALLOWUNDO | FOF_SIMPLEPROGRESS) ||
        operation->fAnyOperationsAborted || operation->hNameMappings != nullptr) {
        g_fieldFaults.push_back(path + ": unexpected fields");
    }
    g_requests.push_back({path, operation->lpszProgressTitle ? Utf8(operation->lpszProgressTitle) : ""});
    return 0;
}

const JunkPatterns kDefaults = {{"obj", "bin"},
                                {"dlldata.c", "*.ncb", "*.plg", "*.suo", "*_i.c", "*_p.c"}};

class Sweep : public testing::Test {
protected:
    TempFolder folder;

    void SetUp() override {
        g_requests.clear();
        g_fieldFaults.clear();
    }
    void TearDown() override { EXPECT_EQ(std::vector<std::string>{}, g_fieldFaults); }

    std::vector<Request> Run(const std::string& start, const JunkPatterns& patterns = kDefaults) {
        JunkSweep(patterns, &RecordDeletion).SweepDirectory(start);
        return g_requests;
    }
    Request File(const std::string& name) const { return {folder / name, "Removing file"}; }
    Request Junk(const std::string& name) const { return {folder / name, "Removing junk"}; }
};

std::vector<Request> Sorted(std::vector<Request> requests) {
    std::sort(requests.begin(), requests.end(),
              [](const Request& a, const Request& b) { return a.path < b.path; });
    return requests;
}

TEST_F(Sweep, DeletesJunkOfAProjectTree) {
    folder.File("obj\\x.obj");
    folder.File("obj\\inner.ncb");
    folder.File("Debug\\x.ncb");
    folder.File("a.ncb");
    folder.File("readme.txt");
    folder.File("Debug\\server_i.c");
    folder.File("DllData.c");
    EXPECT_EQ(Sorted({File("Debug\\server_i.c"), File("Debug\\x.ncb"), File("a.ncb"), Junk("obj")}),
              Sorted(Run(folder.Path())))
        << "obj goes whole and is not entered; readme.txt, DllData.c and the start folder stay";
}

TEST_F(Sweep, DirectoryNamesFoldCaseAtAnyDepthFileNamesNever) {
    folder.Folder("src\\deep\\Bin");
    folder.Folder("src\\OBJ");
    folder.File("src\\obj.txt");
    folder.File("obj");  // a file named like a junk directory
    EXPECT_EQ(Sorted({Junk("src\\OBJ"), Junk("src\\deep\\Bin")}), Sorted(Run(folder.Path())));
}

TEST_F(Sweep, StartFolderIsNeverTestedItself) {
    std::string obj = folder.Folder("obj");
    folder.File("obj\\a.suo");
    EXPECT_EQ(std::vector<Request>{File("obj\\a.suo")}, Run(obj));
}

TEST_F(Sweep, MatchedDirectoryIsNotEnteredEvenWhenItStays) {
    folder.File("bin\\obj\\x.ncb");
    folder.File("bin\\y.ncb");
    // The recorded deletion leaves bin in place, as when the user declines.
    EXPECT_EQ(std::vector<Request>{Junk("bin")}, Run(folder.Path()));
}

TEST_F(Sweep, FileMatchingTwoPatternsIsSubmittedTwice) {
    folder.File("x_i.c");
    JunkPatterns patterns = {{}, {"*.c", "*_i.c"}};
    EXPECT_EQ((std::vector<Request>{File("x_i.c"), File("x_i.c")}), Run(folder.Path(), patterns));
}

TEST_F(Sweep, EmptyListsDeleteNothing) {
    folder.File("a\\b\\c.ncb");
    folder.Folder("obj");
    EXPECT_EQ(std::vector<Request>{}, Run(folder.Path(), JunkPatterns{}));
    JunkPatterns empties = {{""}, {""}};  // what an empty registry value gives
    EXPECT_EQ(std::vector<Request>{}, Run(folder.Path(), empties));
}

TEST_F(Sweep, SubdirectoryIsSweptBeforeItsParentGoesOn) {
    folder.File("one\\a.ncb");
    folder.File("one\\deeper\\b.ncb");
    folder.File("two\\c.ncb");
    folder.File("top.ncb");
    // The order of the parent's own listing decides where each subtree's
    // requests stand; within one, the subtree's requests stay together.
    std::vector<std::string> listing;
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA((folder.Path() + "\\*.*").c_str(), &entry);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    do {
        listing.push_back(entry.cFileName);
    } while (FindNextFileA(search, &entry));
    FindClose(search);

    std::vector<Request> expected;
    for (const std::string& name : listing) {
        if (name == "one") {
            // one's own entries in their listing order
            std::vector<Request> inOne;
            HANDLE inner = FindFirstFileA((folder / "one\\*.*").c_str(), &entry);
            do {
                std::string child = entry.cFileName;
                if (child == "a.ncb") inOne.push_back(File("one\\a.ncb"));
                if (child == "deeper") inOne.push_back(File("one\\deeper\\b.ncb"));
            } while (FindNextFileA(inner, &entry));
            FindClose(inner);
            expected.insert(expected.end(), inOne.begin(), inOne.end());
        } else if (name == "two") {
            expected.push_back(File("two\\c.ncb"));
        } else if (name == "top.ncb") {
            expected.push_back(File("top.ncb"));
        }
    }
    EXPECT_EQ(expected, Run(folder.Path()));
}

TEST_F(Sweep, StartThatIsNoFolderFindsNothing) {
    std::string file = folder.File("a.ncb");
    EXPECT_EQ(std::vector<Request>{}, Run(file));
    EXPECT_EQ(std::vector<Request>{}, Run(folder / "missing"));
}

TEST_F(Sweep, TreeNestedPastMaxPathIsWalkedAsFarAsItCanBe) {
    folder.File("top.ncb");
    // Build a chain of directories whose paths pass MAX_PATH, with junk at
    // every level; the wide calls with the \\?\ prefix can make it.
    std::wstring wide(folder.Path().begin(), folder.Path().end());
    std::wstring chain = L"\\\\?\\" + wide;
    std::string narrow = folder.Path();
    std::vector<std::string> levels;
    for (int level = 0; narrow.size() < MAX_PATH + 60; ++level) {
        chain += L"\\nested-directory-" + std::to_wstring(level);
        narrow += "\\nested-directory-" + std::to_string(level);
        ASSERT_TRUE(CreateDirectoryW(chain.c_str(), nullptr));
        HANDLE file = CreateFileW((chain + L"\\x.ncb").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
        levels.push_back(narrow + "\\x.ncb");
    }
    std::vector<Request> requests = Run(folder.Path());
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(File("top.ncb").path, Sorted(requests).back().path);
    // Every request names a real entry, shallow ones first reached.
    for (const Request& request : requests) {
        if (request.path == File("top.ncb").path) continue;
        EXPECT_NE(levels.end(), std::find(levels.begin(), levels.end(), request.path));
        EXPECT_LT(request.path.size(), size_t{MAX_PATH} + 20);
    }
    EXPECT_NE(requests.end(), std::find(requests.begin(), requests.end(), Request{levels[0], "Removing file"}));
}

// Names the code page cannot hold: the request names the junk item itself,
// never the other file that its best-fit form names (which the shell, finding
// names without regard to case, would take), and holds no "?" that the shell
// would read as a wildcard over other files.
TEST_F(Sweep, RequestsNameTheJunkItselfBesideItsBestFit) {
    for (const ChosenBesideDecoy& c : kUnicodeNames) {
        SCOPED_TRACE(c.what);
        g_requests.clear();
        TempFolder here;
        const std::string junk = here.File(std::string(c.chosen) + "_i.c");
        // Beside it, files that are not junk: letter case counts for files.
        const std::string kept = here.File(std::string(*c.decoy ? c.decoy : "x") + "_I.C");
        here.File("SERVER_I.C");
        if (*c.decoy != '\0') {
            ASSERT_EQ(here / (std::string(c.decoy) + "_i.c"), BestFit(junk));
        }
        JunkSweep(kDefaults, &RecordDeletion).SweepDirectory(here.Path());
        EXPECT_EQ(std::vector<Request>{(Request{junk, "Removing file"})}, g_requests);
    }
}

TEST_F(Sweep, JunkBelowFoldersOfAnyNameIsFound) {
    const std::string project = "Pr\xC5\x8Dject";  // beside a Project, which it best-fits to
    folder.File("Project\\kept.ncb");
    folder.File(project + "\\obj\\x.obj");
    folder.File(project + "\\\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\\a.ncb");
    EXPECT_EQ(Sorted({Junk(project + "\\obj"),
                      File(project + "\\\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\\a.ncb")}),
              Sorted(Run(folder / project)));
}

// A link made as a Unix symbolic link (which Wine enters as a directory where
// it leads to one, as Windows enters a junction), removed again before its
// folder goes.
class DirectoryLink {
public:
    DirectoryLink(const std::string& folder, const std::string& name, const std::string& target)
        : folder_(folder), name_(name) {
        RunUnixShell(folder_, "ln -s '" + target + "' '" + name + "'");
    }
    ~DirectoryLink() { RunUnixShell(folder_, "rm -f '" + name_ + "'"); }
    bool Made() const { return Attributes(folder_ + "\\" + name_) != INVALID_FILE_ATTRIBUTES; }

private:
    std::string folder_;
    std::string name_;
};

struct LinkedTree {
    const char* what;
    std::vector<std::vector<std::string>> links;  // folder below the root, name, target
};

// Each directory is entered once however many links lead to it, so a tree
// that links to itself ends, and each junk item is asked about once.
TEST_F(Sweep, TreeThatLinksToItselfIsWalkedOnce) {
    const LinkedTree trees[] = {
        {"one link to itself", {{"", "a", "."}}},
        {"two links to itself", {{"", "a", "."}, {"", "b", "."}}},
        {"a link to the parent", {{"sub", "up", ".."}}},
        {"links to a sibling and to the root", {{"sub", "other", "../two"}, {"two", "root", ".."}}},
        {"two links to a folder that may be swept before", {{"sub", "l1", "../two"}, {"sub", "l2", "../two"}}},
        {"a link to a link's own folder", {{"sub", "l1", "../two"}, {"two", "l2", "../sub"}}},
    };
    // By real paths where the system gives them, by identities elsewhere.
    SweepPlatform byIdentity = SweepPlatform::Current(&RecordDeletion);
    byIdentity.finalPath = nullptr;
    for (const SweepPlatform& platform : {SweepPlatform::Current(&RecordDeletion), byIdentity})
    for (const LinkedTree& tree : trees) {
        SCOPED_TRACE(tree.what + std::string(platform.finalPath ? " (real paths)" : " (identities)"));
        g_requests.clear();
        TempFolder root;
        root.File("x.ncb");
        root.File("sub\\y.ncb");
        root.File("two\\z_i.c");
        root.Folder("two\\obj");
        std::vector<std::unique_ptr<DirectoryLink>> links;
        for (const std::vector<std::string>& link : tree.links) {
            const std::string where = link[0].empty() ? root.Path() : root / link[0];
            links.emplace_back(new DirectoryLink(where, link[1], link[2]));
            ASSERT_TRUE(links.back()->Made()) << link[1];
        }
        const auto start = std::chrono::steady_clock::now();
        JunkSweep(kDefaults, platform).SweepDirectory(root.Path());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        // Each item once, under whichever path the walk reached it first.
        std::vector<std::string> items;
        for (const Request& request : g_requests) {
            EXPECT_TRUE(Exists(request.path)) << request.path;
            items.push_back(request.path.substr(request.path.rfind('\\') + 1) + " " + request.title);
        }
        std::sort(items.begin(), items.end());
        EXPECT_EQ((std::vector<std::string>{"obj Removing junk", "x.ncb Removing file",
                                            "y.ncb Removing file", "z_i.c Removing file"}),
                  items);
    }
}

// Links named like junk, and junk directories that hold links: handed to the
// delete only where it removes the link itself; where it would take what the
// link leads to, left alone.
TEST_F(Sweep, LinksGoToTheDeleteOnlyWhereItRemovesTheLinkItself) {
    folder.File("elsewhere\\thesis.docx");
    folder.File("work\\real.suo");
    folder.File("work\\bin\\b.obj");
    folder.File("work\\obj\\o.obj");
    folder.File("work\\obj\\deep\\d.obj");
    const DirectoryLink fileLink(folder / "work", "old.suo", "../elsewhere/thesis.docx");
    const DirectoryLink directoryLink(folder / "work", "Bin", "../elsewhere");
    const DirectoryLink inside(folder / "work\\obj\\deep", "data", "../../../elsewhere");
    ASSERT_TRUE(fileLink.Made() && directoryLink.Made() && inside.Made());
    SweepPlatform platform = SweepPlatform::Current(&RecordDeletion);
    for (bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "a delete that follows links" : "a delete that removes links");
        g_requests.clear();
        platform.deleteFollowsLinks = follows;
        JunkSweep(kDefaults, platform).SweepDirectory(folder / "work");
        std::vector<Request> expected = {Junk("work\\bin"), File("work\\real.suo")};
        if (!follows) {
            expected.push_back(Junk("work\\Bin"));
            expected.push_back(Junk("work\\obj"));
            expected.push_back(File("work\\old.suo"));
        }
        EXPECT_EQ(Sorted(expected), Sorted(g_requests));
    }
}

// The test run maps drive J: to a scratch folder of its own (tools/test.sh).
TEST_F(Sweep, DriveRootGivesTwoBackslashes) {
    ASSERT_EQ(DRIVE_FIXED, GetDriveTypeA("J:\\")) << "drive J: is not mapped";
    const std::string file = "J:\\wyx-sweep-" + std::to_string(GetCurrentProcessId()) + ".ncb";
    const std::string directory = "J:\\bin";
    TempFolder::MakeFile(file);
    CreateDirectoryA(directory.c_str(), nullptr);
    std::vector<Request> requests = Run("J:\\");
    DeleteFileA(file.c_str());
    RemoveDirectoryA(directory.c_str());
    auto has = [&](const Request& r) { return std::find(requests.begin(), requests.end(), r) != requests.end(); };
    EXPECT_TRUE(has({"J:\\\\" + file.substr(3), "Removing file"}));
    EXPECT_TRUE(has({"J:\\\\bin", "Removing junk"}));
}

}  // namespace
