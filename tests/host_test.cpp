// wyx_host.exe end to end: the DLL registered by the prefix's own regsvr32,
// .mp3 files mapped to Winamp.File as a media player maps them, and the host
// run as a child process for each kind of item, the way Explorer builds the
// shortcut menu: the classic menu of the registered handlers, and Windows
// 11's menu of the built packages' commands (--menu modern), each created
// from the DLL beside the host.  The menus are compared whole, as printed;
// each command runs with --invoke and --yes and is judged by what it left on
// disk, through both menus from one table.  Every test registers the server
// first and leaves it unregistered.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/wide_text.h"
#include "resource_ids.h"
#include "support/child_process.h"
#include "support/registry_tree.h"
#include "support/temp_folder.h"
#include "support/unicode_names.h"
#include "support/wyx_dll.h"

namespace {

std::string HostPath() {
    const std::string dll = wyx::DllPath();
    return dll.substr(0, dll.rfind('\\')) + "\\wyx_host.exe";
}

ProgramRun RunHost(const Arguments& arguments, const Variables& variables = {}) {
    return RunProgram(HostPath(), arguments, variables);
}

DWORD Regsvr32(bool unregister) {
    ProgramRun run = RunProgram("C:\\windows\\system32\\regsvr32.exe",
                         unregister ? Arguments{"/s", "/u", wyx::DllPath()} : Arguments{"/s", wyx::DllPath()});
    return run.finished ? run.exitCode : STILL_ACTIVE;
}

DWORD LinkCount(const std::string& path) {
    HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information = {};
    const BOOL known = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return known ? information.nNumberOfLinks : 0;
}

// The directories beside Everything below root, in the order in which the
// file system lists them: the De3Dodazi handler's categories.
std::vector<std::string> CategoriesOf(const std::string& root) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(Wide(root + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::string name = Utf8(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
            name != "Everything") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

const char kFolderItems[] =
    "  Make Directory!  [id 1, bitmap, MakeDir]  \"Make a directory\"\n"
    "  Remove Junk!  [id 2, bitmap, RemoveJunk]  \"Remove Junk \"\n";
const char kFileItems[] =
    "  RO!  [id 1, bitmap, ToggleReadonly]  \"Make file readonly\"\n"
    "  RW!  [id 2, bitmap, ToggleReadonly]  \"Make file read/write\"\n";
const char kDone[] = "= 0x00000000\n";

// An icon of the DLL beside the host, as a command of Windows 11's menu names it.
std::string Icon(int id) { return "icon " + wyx::DllPath() + ",-" + std::to_string(id) + ", "; }

// Windows 11's menu of a folder or its background, and of a file (after the
// menu's heading).
std::string ModernFolderItems() {
    return "  Make Directory!  [" + Icon(IDI_MAKEDIR) + "MakeDir]  \"Make a directory\"\n"
           "  Remove Junk!  [" + Icon(IDI_REMOVEJUNK) + "RemoveJunk]  \"Remove Junk \"\n";
}
std::string ModernFileItems() {
    return "  RO!/RW! >  [ToggleReadonly]  \"\"\n"
           "      RO!  [" + Icon(IDI_READONLY) + "ToggleReadonly]  \"Make file readonly\"\n"
           "      RW!  [" + Icon(IDI_READWRITE) + "ToggleReadonly]  \"Make file read/write\"\n";
}
const char kNoSong[] = "  (command De3Dodazi of wyxExtensions.De3Dodazi: hidden)\n";

// A song library below folder: Music\Everything holding the songs, the
// categories beside it and a playlist file, which is no category.  Gives
// the library's root.
std::string Library(const TempFolder& folder, const std::vector<std::string>& songs,
                    const std::vector<std::string>& categories = {"Rock", "Jazz", "Pop", "Soul"}) {
    const std::string root = folder.Folder("Music");
    for (const std::string& category : categories) {
        folder.Folder("Music\\" + category);
    }
    folder.File("Music\\list.m3u");
    for (const std::string& song : songs) {
        folder.File("Music\\Everything\\" + song, "song " + song);
    }
    return root;
}

// The whole output expected for the menu of song, selected alone or first,
// in the library at root.
std::string SongMenu(const std::string& root, const std::string& song) {
    // Categories take 3, 4, ... in enumeration order, the submenu item the
    // next; the first category shows at the top, the rest reversed.
    const std::vector<std::string> categories = CategoriesOf(root);
    if (categories.empty()) {
        return "(no category found below " + root + ")";
    }
    std::vector<size_t> shown = {0};
    for (size_t k = categories.size(); --k > 0;) {
        shown.push_back(k);
    }
    std::string expected = "  menu of " + song + ":\n" + kFileItems + "  De3Dodazi >  [id " +
                           std::to_string(3 + categories.size()) + ", De3Dodazi]  \"Assign MP3-category\"\n";
    for (size_t k : shown) {
        expected += "      " + categories[k] + "  [id " + std::to_string(3 + k) +
                    ", De3Dodazi]  \"Assign MP3-category\"\n";
    }
    return expected;
}

// The same for Windows 11's menu: the categories in enumeration order
// under De3Dodazi, whose package comes first by name.
std::string ModernSongMenu(const std::string& root, const std::string& song) {
    std::string expected = "  Windows 11 menu of " + song + ":\n  De3Dodazi >  [De3Dodazi]  \"Assign MP3-category\"\n";
    for (const std::string& category : CategoriesOf(root)) {
        expected += "      " + category + "  [De3Dodazi]  \"Assign MP3-category\"\n";
    }
    return expected + ModernFileItems();
}

std::string Joined(const Arguments& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        text += " " + argument;
    }
    return text;
}

// Registers the server with regsvr32 and maps .mp3 to Winamp.File for a
// test's length; a folder of the test's own holds its items.
class HostFixture : public testing::Test {
protected:
    HostFixture() : userHadWyx_(KeyExists("HKCU\\Software\\WYX")) {}
    ~HostFixture() override {
        Regsvr32(true);
        DeleteKeyTree("HKCR\\.mp3");  // mp3_ then puts back what was there
        if (!userHadWyx_) {
            RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\WYX");  // only when it is empty
        }
    }
    void SetUp() override {
        ASSERT_EQ(0u, Regsvr32(false)) << "regsvr32 " << wyx::DllPath();
        WriteText("HKCR\\.mp3", "", "Winamp.File");
    }

    bool userHadWyx_;
    RemovedKey mp3_{"HKCR\\.mp3"};
    TempFolder folder;
};

// ---- The menus, as printed

struct MenuCase {
    const char* name;
    // Makes the items below folder; gives the host's arguments and the
    // whole output expected of it, for the classic menu and for Windows 11's.
    void (*make)(const TempFolder& folder, Arguments* arguments, std::string* expected, std::string* modern);
};

void PrintTo(const MenuCase& menuCase, std::ostream* stream) { *stream << menuCase.name; }

class HostMenu : public HostFixture, public testing::WithParamInterface<MenuCase> {};

const MenuCase kMenuCases[] = {
    {"FolderBackground",
     [](const TempFolder& folder, Arguments* arguments, std::string* expected, std::string* modern) {
         const std::string project = folder.Folder("Project");
         *arguments = {"--background", project};
         *expected = "  menu of the background of " + project + ":\n" + kFolderItems;
         *modern = "  Windows 11 menu of the background of " + project + ":\n" + ModernFolderItems();
     }},
    {"Folder",
     [](const TempFolder& folder, Arguments* arguments, std::string* expected, std::string* modern) {
         const std::string project = folder.Folder("Project");
         *arguments = {project};
         *expected = "  menu of " + project + ":\n" + kFolderItems;
         *modern = "  Windows 11 menu of " + project + ":\n" + ModernFolderItems();
     }},
    {"PlainFile",
     [](const TempFolder& folder, Arguments* arguments, std::string* expected, std::string* modern) {
         const std::string notes = folder.File("notes.txt");
         *arguments = {notes};
         *expected = "  menu of " + notes + ":\n" + kFileItems;
         *modern = kNoSong + ("  Windows 11 menu of " + notes + ":\n") + ModernFileItems();
     }},
    {"SongInEverything",
     [](const TempFolder& folder, Arguments* arguments, std::string* expected, std::string* modern) {
         const std::string root = Library(folder, {"One.mp3", "Two.mp3"});
         const std::string one = root + "\\Everything\\One.mp3";
         *arguments = {one, root + "\\Everything\\Two.mp3"};
         *expected = SongMenu(root, one);
         *modern = ModernSongMenu(root, one);
     }},
    // Names beyond the code page, in the arguments and in the menu, are
    // printed as they are.
    {"NonAsciiSongAndCategories",
     [](const TempFolder& folder, Arguments* arguments, std::string* expected, std::string* modern) {
         const std::string root = Library(folder, {"Ā.mp3", "A.mp3"}, {"Рок", "Jazz", "歌曲", "Ōldies"});
         const std::string chosen = root + "\\Everything\\Ā.mp3";
         *arguments = {chosen};
         *expected = SongMenu(root, chosen);
         *modern = ModernSongMenu(root, chosen);
     }},
    {"SongOutsideEverything",
     [](const TempFolder& folder, Arguments* arguments, std::string* expected, std::string* modern) {
         const std::string song = folder.File("Music\\Rock\\Song.mp3");
         folder.Folder("Music\\Jazz");
         *arguments = {song};
         *expected = "  (handler De3Dodazi of Winamp.File: Initialize = 0x80070057, not asked for items)\n"
                     "  menu of " + song + ":\n" + kFileItems;
         *modern = kNoSong + ("  Windows 11 menu of " + song + ":\n") + ModernFileItems();
     }},
};

TEST_P(HostMenu, PrintsEveryHandlersItemsWithIdsBitmapsOwnersAndHelpTexts) {
    Arguments arguments;
    std::string expected, modern;
    GetParam().make(folder, &arguments, &expected, &modern);
    const ProgramRun run = RunHost(arguments);
    ASSERT_TRUE(run.finished) << run;
    EXPECT_EQ(0u, run.exitCode) << run;
    EXPECT_EQ(expected, run.out) << run;
    EXPECT_EQ("", run.err) << run;
}

// Windows 11's menu, as printed after the classic one: the classic menu has
// loaded the DLL by the short path that registration writes, and a module
// keeps the name that it was first loaded by, which the commands' icons name.
std::string LoadedFirstByItsShortPath(std::string menu) {
    const std::string dll = wyx::DllPath();
    WCHAR shortPath[MAX_PATH] = {};
    GetShortPathNameW(Wide(dll).c_str(), shortPath, MAX_PATH);
    for (size_t at = menu.find(dll); at != std::string::npos; at = menu.find(dll, at)) {
        menu.replace(at, dll.size(), Utf8(shortPath));
    }
    return menu;
}

// Windows 11's menu of the same items: the commands that the packages'
// item types offer, hidden ones said as such, with titles, icons, verbs and
// tool tips; --menu both shows the one menu, then the other.
TEST_P(HostMenu, Windows11MenuPrintsEachCommandsTitleIconVerbAndToolTip) {
    Arguments arguments;
    std::string expected, modern;
    GetParam().make(folder, &arguments, &expected, &modern);
    for (const char* menu : {"modern", "both"}) {
        SCOPED_TRACE(menu);
        Arguments withMenu = {"--menu", menu};
        withMenu.insert(withMenu.end(), arguments.begin(), arguments.end());
        const ProgramRun run = RunHost(withMenu);
        ASSERT_TRUE(run.finished) << run;
        EXPECT_EQ(0u, run.exitCode) << run;
        EXPECT_EQ(std::string(menu) == "both" ? expected + LoadedFirstByItsShortPath(modern) : modern, run.out)
            << run;
        EXPECT_EQ("", run.err) << run;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostMenu, testing::ValuesIn(kMenuCases),
                         [](const testing::TestParamInfo<MenuCase>& info) { return info.param.name; });

// ---- The commands, judged on disk

class HostCommand : public HostFixture {};

TEST_F(HostCommand, ReadOnlyAndReadWriteChangeEverySelectedFileAndKeepOtherAttributes) {
    const std::string plain = folder.File("a.txt");
    const std::string hidden = folder.File("b.txt", "x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const DWORD kBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    struct Step {
        const char* item;
        const char* done;
        DWORD plain;   // the bits of a.txt afterwards
        DWORD hidden;  // and of b.txt
    };
    const Step kSteps[] = {
        // b.txt is read-only already: only a.txt changes.
        {"RO!", "InvokeCommand(ToggleReadonly, offset 0) ", FILE_ATTRIBUTE_READONLY,
         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN},
        {"RW!", "InvokeCommand(ToggleReadonly, offset 1) ", 0, FILE_ATTRIBUTE_HIDDEN},
        // Nothing left to clear: nothing changes, and the command still succeeds.
        {"RW!", "InvokeCommand(ToggleReadonly, offset 1) ", 0, FILE_ATTRIBUTE_HIDDEN},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.item);
        const ProgramRun run = RunHost({"--invoke", step.item, "--yes", plain, hidden});
        ASSERT_TRUE(run.finished) << run;
        EXPECT_EQ(0u, run.exitCode) << run;
        EXPECT_NE(std::string::npos, run.out.find(std::string(step.done) + kDone)) << run;
        EXPECT_EQ(step.plain, Attributes(plain) & kBits);
        EXPECT_EQ(step.hidden, Attributes(hidden) & kBits);
    }
}

// The command line is wide and the host's arguments with it: each command
// acts on exactly the file named, never on the one that its best-fit form
// names.
TEST_F(HostCommand, ReadOnlyAndReadWriteActOnExactlyTheNamedFileBesideItsBestFit) {
    int index = 0;
    for (const ChosenBesideDecoy& c : kUnicodeNames) {
        SCOPED_TRACE(c.what);
        const std::string here = std::to_string(++index) + "\\";
        const std::string chosen = folder.File(here + c.chosen + ".txt");
        const std::string decoy = *c.decoy != '\0' ? folder.File(here + c.decoy + ".txt") : "";
        for (const char* item : {"RO!", "RW!"}) {
            SCOPED_TRACE(item);
            const bool readOnly = std::string(item) == "RO!";
            if (!decoy.empty()) {
                // The decoy stands as the command would leave it, were it chosen.
                SetFileAttributesW(Wide(decoy).c_str(), readOnly ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY);
            }
            const ProgramRun run = RunHost({"--invoke", item, "--yes", chosen});
            ASSERT_TRUE(run.finished) << run;
            EXPECT_EQ(0u, run.exitCode) << run;
            EXPECT_EQ(0u, run.out.find("  menu of " + chosen + ":\n" + kFileItems)) << run;
            EXPECT_NE(std::string::npos, run.out.find("InvokeCommand(ToggleReadonly, offset " +
                                                      std::to_string(readOnly ? 0 : 1) + ") " + kDone))
                << run;
            EXPECT_EQ(readOnly, (Attributes(chosen) & FILE_ATTRIBUTE_READONLY) != 0);
            if (!decoy.empty()) {
                EXPECT_EQ(!readOnly, (Attributes(decoy) & FILE_ATTRIBUTE_READONLY) != 0) << "the decoy is untouched";
            }
        }
    }
}

class HostRemoveJunk : public HostFixture, public testing::WithParamInterface<bool> {};

TEST_P(HostRemoveJunk, SendsJunkToTheTrashAndLeavesTheRest) {
    const bool background = GetParam();
    const std::string project = folder.Folder("Project");
    for (const char* name : {"obj\\Debug\\main.obj", "Project.ncb", "Project.sln", "readme.txt", "src\\main.cpp",
                             "src\\server_i.c", "src\\Release\\app.exe"}) {
        folder.File(std::string("Project\\") + name);
    }
    // The child's own trash, on the same volume as the project.
    const std::string share = folder.Folder("share");
    const std::string unixShare = UnixPath(share);
    ASSERT_NE("", unixShare);
    Arguments arguments = {"--invoke", "Remove Junk!", "--yes"};
    if (background) {
        arguments.push_back("--background");
    }
    arguments.push_back(project);

    const ProgramRun run = RunHost(arguments, {{"XDG_DATA_HOME", unixShare}});
    ASSERT_TRUE(run.finished) << run;
    EXPECT_EQ(0u, run.exitCode) << run;
    EXPECT_NE(std::string::npos, run.out.find(std::string("InvokeCommand(RemoveJunk, offset 0) ") + kDone)) << run;
    EXPECT_EQ(3u, CountOf(run.out, "-> Yes\n")) << "one confirmation per junk item\n" << run;

    const std::string trash = share + "\\Trash\\files";
    for (const char* gone : {"obj", "Project.ncb", "src\\server_i.c"}) {
        EXPECT_FALSE(Exists(project + "\\" + gone)) << gone;
    }
    for (const char* kept : {"Project.sln", "readme.txt", "src\\main.cpp", "src\\Release\\app.exe"}) {
        EXPECT_TRUE(Exists(project + "\\" + kept)) << kept;
    }
    for (const char* trashed : {"obj\\Debug\\main.obj", "Project.ncb", "server_i.c"}) {
        EXPECT_TRUE(Exists(trash + "\\" + trashed)) << trashed << " in " << trash;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostRemoveJunk, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "FolderBackground" : "Folder";
                         });

TEST_F(HostCommand, CategoryLinksEverySongAndListsTheLinksThatExistAlready) {
    const std::string root = Library(folder, {"One.mp3", "Two.mp3"});
    const std::string one = root + "\\Everything\\One.mp3";
    const std::string two = root + "\\Everything\\Two.mp3";

    const ProgramRun first = RunHost({"--invoke", "De3Dodazi/Rock", "--yes", one, two});
    ASSERT_TRUE(first.finished) << first;
    EXPECT_EQ(0u, first.exitCode) << first;
    EXPECT_EQ(std::string::npos, first.out.find("the dialog")) << first;
    // Rock's command offset is its place in the category list.
    const std::vector<std::string> categories = CategoriesOf(root);
    const size_t rock = std::find(categories.begin(), categories.end(), "Rock") - categories.begin();
    const std::string invoked = "InvokeCommand(De3Dodazi, offset " + std::to_string(rock) + ") " + kDone;
    EXPECT_NE(std::string::npos, first.out.find(invoked)) << first;
    for (const std::string& song : {one, two}) {
        const std::string link = root + "\\Rock\\" + song.substr(song.rfind('\\') + 1);
        EXPECT_EQ(2u, LinkCount(link)) << link;
        EXPECT_EQ(2u, LinkCount(song)) << song;
    }
    for (const char* other : {"Jazz", "Pop", "Soul"}) {
        EXPECT_FALSE(Exists(root + "\\" + other + "\\One.mp3")) << other;
        EXPECT_FALSE(Exists(root + "\\" + other + "\\Two.mp3")) << other;
    }

    const ProgramRun again = RunHost({"--invoke", "De3Dodazi/Rock", "--yes", one, two});
    ASSERT_TRUE(again.finished) << again;
    EXPECT_EQ(0u, again.exitCode) << again;
    EXPECT_NE(std::string::npos, again.out.find("the dialog \"Error creating links\" shows: \n"
                                                "      " + root + "\\Rock\\One.mp3\n"
                                                "      " + root + "\\Rock\\Two.mp3\n"
                                                "      -> OK\n"))
        << again;
    EXPECT_NE(std::string::npos, again.out.find(invoked)) << again;
    EXPECT_EQ(2u, LinkCount(one)) << "no further link";
}

TEST_F(HostCommand, CategoryOfANonAsciiNameLinksExactlyTheChosenSong) {
    const std::string rock = "Рок";
    const std::string root = Library(folder, {"Ā.mp3", "A.mp3"}, {rock, "Jazz"});
    const std::string chosen = root + "\\Everything\\Ā.mp3";
    const std::string decoy = root + "\\Everything\\A.mp3";
    const std::string link = root + "\\" + rock + "\\Ā.mp3";
    const std::string invoke = "De3Dodazi/" + rock;

    const ProgramRun first = RunHost({"--invoke", invoke, "--yes", chosen});
    ASSERT_TRUE(first.finished) << first;
    EXPECT_EQ(0u, first.exitCode) << first;
    EXPECT_EQ(std::string::npos, first.out.find("the dialog")) << first;
    EXPECT_EQ(2u, LinkCount(link)) << link;
    EXPECT_EQ(1u, LinkCount(decoy)) << "the song beside it is not linked";
    EXPECT_FALSE(Exists(root + "\\" + rock + "\\A.mp3"));
    EXPECT_FALSE(Exists(root + "\\Jazz\\Ā.mp3"));

    // The link exists now: the failure dialog lists it as it is.
    const ProgramRun again = RunHost({"--invoke", invoke, "--yes", chosen});
    ASSERT_TRUE(again.finished) << again;
    EXPECT_EQ(0u, again.exitCode) << again;
    EXPECT_NE(std::string::npos,
              again.out.find("the dialog \"Error creating links\" shows: \n      " + link + "\n      -> OK\n"))
        << again;
}

// A folder's background and the folder beside it that its best-fit form
// names: each command works in the folder named.
TEST_F(HostCommand, BackgroundCommandsWorkInTheNamedFolderOnly) {
    const std::string chosen = folder.Folder("Prōject");
    const std::string sibling = folder.Folder("Project");
    for (const std::string& project : {chosen, sibling}) {
        TempFolder::MakeFile(project + "\\Project.ncb");
    }
    const std::string share = folder.Folder("share");  // the child's own trash
    const std::string unixShare = UnixPath(share);
    ASSERT_NE("", unixShare);
    const std::string name = "Ōrdner Ω";

    const ProgramRun made =
        RunHost({"--invoke", "Make Directory!", "--yes", "--name", name, "--background", chosen});
    ASSERT_TRUE(made.finished) << made;
    EXPECT_EQ(0u, made.exitCode) << made;
    EXPECT_NE(std::string::npos, made.out.find("  menu of the background of " + chosen + ":\n")) << made;
    EXPECT_NE(std::string::npos, made.out.find("      typed \"" + name + "\"\n      -> OK\n")) << made;
    EXPECT_EQ(1u, CountOf(made.out, "the dialog")) << "no message box after success\n" << made;
    EXPECT_TRUE(Attributes(chosen + "\\" + name) & FILE_ATTRIBUTE_DIRECTORY) << made;

    const ProgramRun swept =
        RunHost({"--invoke", "Remove Junk!", "--yes", "--background", chosen}, {{"XDG_DATA_HOME", unixShare}});
    ASSERT_TRUE(swept.finished) << swept;
    EXPECT_EQ(0u, swept.exitCode) << swept;
    EXPECT_EQ(1u, CountOf(swept.out, "-> Yes\n")) << swept;
    EXPECT_FALSE(Exists(chosen + "\\Project.ncb")) << swept;
    EXPECT_TRUE(Exists(share + "\\Trash\\files\\Project.ncb"));
    EXPECT_TRUE(Exists(chosen + "\\" + name)) << "not junk";

    EXPECT_TRUE(Exists(sibling + "\\Project.ncb")) << "the sibling is not swept";
    EXPECT_FALSE(Exists(sibling + "\\" + name));
    EXPECT_FALSE(Exists(sibling + "\\Ordner O"));
}

class HostMakeDir : public HostFixture, public testing::WithParamInterface<bool> {};

TEST_P(HostMakeDir, MakesTheNamedDirectoryAndReportsOneThatExists) {
    const std::string work = folder.Folder("Work");
    Arguments arguments = {"--invoke", "Make Directory!", "--yes", "--name", "Reports"};
    if (GetParam()) {
        arguments.push_back("--background");
    }
    arguments.push_back(work);

    const ProgramRun made = RunHost(arguments);
    ASSERT_TRUE(made.finished) << made;
    EXPECT_EQ(0u, made.exitCode) << made;
    EXPECT_NE(std::string::npos, made.out.find("the dialog \"Make a new directory\" shows: New Directory:\n"
                                               "      typed \"Reports\"\n"
                                               "      -> OK\n"))
        << made;
    EXPECT_NE(std::string::npos, made.out.find(std::string("InvokeCommand(MakeDir, offset 0) ") + kDone)) << made;
    EXPECT_TRUE(Attributes(work + "\\Reports") != INVALID_FILE_ATTRIBUTES &&
                (Attributes(work + "\\Reports") & FILE_ATTRIBUTE_DIRECTORY))
        << made;
    EXPECT_EQ(1u, CountOf(made.out, "the dialog")) << "no message box after success\n" << made;

    const ProgramRun again = RunHost(arguments);
    ASSERT_TRUE(again.finished) << again;
    EXPECT_EQ(0u, again.exitCode) << again;
    EXPECT_NE(std::string::npos,
              again.out.find("the dialog \"MakeDir\" shows: Error creating directory [" + work + "\\Reports]\n"))
        << again;
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostMakeDir, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "FolderBackground" : "Folder";
                         });

// ---- Errors: one line on stderr and exit code 1; a bad option: the usage and 2

// Exit code 1, nothing invoked, and exactly one line on stderr holding what.
void ExpectOneErrorLine(const ProgramRun& run, const std::string& what) {
    ASSERT_TRUE(run.finished) << run;
    EXPECT_EQ(1u, run.exitCode) << run;
    EXPECT_EQ(1u, CountOf(run.err, "\n")) << run;
    EXPECT_EQ(0u, run.err.rfind("wyx_host: ", 0)) << run;
    EXPECT_NE(std::string::npos, run.err.find(what)) << run;
    EXPECT_EQ(std::string::npos, run.out.find("InvokeCommand")) << run;
}

class HostErrors : public HostFixture {};

TEST_F(HostErrors, PathThatDoesNotExist) {
    const std::string missing = folder / "missing";
    const std::string notes = folder.File("notes.txt");
    for (const Arguments& arguments : {Arguments{missing}, Arguments{"--background", missing},
                                       Arguments{notes, missing}, Arguments{"--invoke", "RO!", missing}}) {
        SCOPED_TRACE(Joined(arguments));
        ExpectOneErrorLine(RunHost(arguments), missing);
    }
    EXPECT_EQ(0u, Attributes(notes) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(HostErrors, BackgroundOfAFile) {
    const std::string notes = folder.File("notes.txt");
    ExpectOneErrorLine(RunHost({"--background", notes}), notes);
}

TEST_F(HostErrors, InvokeTextNotInTheMenu) {
    const std::string root = Library(folder, {"One.mp3"});
    const std::string one = root + "\\Everything\\One.mp3";
    // The submenu itself, a submenu item without its submenu, an item of
    // no category, a text cut short, another handler's item.
    for (const char* text : {"De3Dodazi", "Rock", "De3Dodazi/Classical", "RO", "Remove Junk!", "De3Dodazi/"}) {
        SCOPED_TRACE(text);
        const ProgramRun run = RunHost({"--invoke", text, "--yes", one});
        ExpectOneErrorLine(run, std::string("\"") + text + "\"");
        EXPECT_EQ(0u, run.out.find("  menu of " + one + ":\n")) << "the menu is printed first\n" << run;
    }
    for (const char* category : {"Rock", "Jazz", "Pop", "Soul"}) {
        EXPECT_FALSE(Exists(root + "\\" + category + "\\One.mp3")) << category;
    }
    EXPECT_EQ(0u, Attributes(one) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(HostErrors, FileTypeWhoseHandlerKeyIsEmpty) {
    const std::string notes = folder.File("notes.txt");
    RemovedKey toggle("HKCR\\*\\ShellEx\\ContextMenuHandlers\\ToggleReadonly");
    ASSERT_TRUE(toggle.existed());
    ExpectOneErrorLine(RunHost({"--invoke", "RO!", notes}), notes);
    EXPECT_EQ(0u, Attributes(notes) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(HostErrors, NoHandlerAfterUnregistering) {
    const std::string project = folder.Folder("Project");
    const std::string notes = folder.File("notes.txt");
    const std::string song = Library(folder, {"One.mp3"}) + "\\Everything\\One.mp3";
    ASSERT_EQ(0u, Regsvr32(true));
    for (const Arguments& arguments : {Arguments{"--background", project}, Arguments{project}, Arguments{notes},
                                       Arguments{song}}) {
        SCOPED_TRACE(Joined(arguments));
        ExpectOneErrorLine(RunHost(arguments), "no context-menu handler is registered");
    }
}

TEST_F(HostErrors, BadOptionGivesTheUsage) {
    const std::string notes = folder.File("notes.txt");
    for (const Arguments& arguments :
         {Arguments{"--bogus", notes}, Arguments{notes, "--invoke"}, Arguments{notes, "--name"},
          Arguments{"--yes"}, Arguments{}, Arguments{"--background", notes, notes},
          Arguments{"--menu", "windows", notes}, Arguments{notes, "--menu"}, Arguments{notes, "--packages"},
          Arguments{notes, "--external-location"}, Arguments{"--menu", "both", "--invoke", "RO!", notes}}) {
        SCOPED_TRACE(Joined(arguments));
        const ProgramRun run = RunHost(arguments);
        ASSERT_TRUE(run.finished) << run;
        EXPECT_EQ(2u, run.exitCode) << run;
        EXPECT_NE(std::string::npos, run.err.find("usage: wyx_host ")) << run;
        EXPECT_EQ("", run.out) << run;
    }
}

// Windows 11's menu without its packages or their server: the manifests are
// missing or unreadable (one error line), or the DLL is not in the external
// location (the command is said to be missing, and is not in the menu).
TEST_F(HostErrors, Windows11MenuWithoutPackagesOrServer) {
    const std::string notes = folder.File("notes.txt");
    const std::string empty = folder.Folder("empty");
    folder.File("broken\\wyxExtensions.Broken\\AppxManifest.xml", "<Package><Identity");
    struct Case {
        Arguments arguments;
        const char* error;   // the error line holds it
        const char* output;  // and the output this
    };
    const Case kCases[] = {
        {{"--packages", empty}, "no package manifest (AppxManifest.xml) in ", ""},
        {{"--packages", folder / "broken"}, "cannot read the manifest ", ""},
        {{"--external-location", empty}, "the menu has no item \"RO!/RW!/RO!\"",
         "  (command ToggleReadonly of wyxExtensions.ToggleReadonly: creating it = 0x8007007E)\n"},
    };
    for (const Case& c : kCases) {
        Arguments arguments = {"--menu", "modern", "--invoke", "RO!/RW!/RO!", "--yes"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back(notes);
        SCOPED_TRACE(Joined(arguments));
        const ProgramRun run = RunHost(arguments);
        ExpectOneErrorLine(run, c.error);
        EXPECT_NE(std::string::npos, run.out.find(c.output)) << run;
    }
    EXPECT_EQ(0u, Attributes(notes) & FILE_ATTRIBUTE_READONLY);
}

// Asked for, the usage is the output: on stdout, exit code 0, nothing run.
TEST(HostUsage, HelpPrintsTheUsageAndSucceeds) {
    for (const Arguments& arguments : {Arguments{"--help"}, Arguments{"-h"}, Arguments{"--yes", "-h"},
                                       Arguments{"--help", "C:\\no such folder"}}) {
        SCOPED_TRACE(Joined(arguments));
        const ProgramRun run = RunHost(arguments);
        ASSERT_TRUE(run.finished) << run;
        EXPECT_EQ(0u, run.exitCode) << run;
        EXPECT_EQ(0u, run.out.find("usage: wyx_host ")) << run;
        EXPECT_EQ("", run.err) << run;
    }
}

// ---- Each command through both menus, one table

// Which of the two menus offer a case's command.
enum Offered { kBoth, kClassicOnly, kNeither };

struct BothMenusCase {
    const char* name;
    // Makes the items below folder; gives the host's arguments after
    // --invoke ITEM --yes.
    Arguments (*make)(const TempFolder& folder);
    const char* classic;  // the command's path in the classic menu
    const char* modern;   // and in Windows 11's
    Offered offered;
    const char* dialog;   // the title of the command's own dialog, if it shows one
    // Expects the command's effect on disk where it ran, and the items
    // untouched where it did not.
    void (*expect)(const TempFolder& folder, bool ran);
};

void PrintTo(const BothMenusCase& c, std::ostream* stream) { *stream << c.name; }

// A project with junk below folder: the host's arguments for it.
Arguments Project(const TempFolder& folder, bool background) {
    for (const char* name : {"obj\\Debug\\main.obj", "Project.ncb", "readme.txt", "src\\main.cpp", "src\\server_i.c"}) {
        folder.File(std::string("Project\\") + name);
    }
    return background ? Arguments{"--background", folder / "Project"} : Arguments{folder / "Project"};
}

void ExpectSwept(const TempFolder& folder, bool ran) {
    for (const char* junk : {"obj", "Project.ncb", "src\\server_i.c"}) {
        EXPECT_EQ(!ran, Exists(folder / (std::string("Project\\") + junk))) << junk;
    }
    for (const char* kept : {"readme.txt", "src\\main.cpp"}) {
        EXPECT_TRUE(Exists(folder / (std::string("Project\\") + kept))) << kept;
    }
    for (const char* trashed : {"obj\\Debug\\main.obj", "Project.ncb", "server_i.c"}) {
        EXPECT_EQ(ran, Exists(folder / (std::string("share\\Trash\\files\\") + trashed))) << trashed;
    }
}

bool IsDirectory(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsReadOnly(const std::string& path) { return (Attributes(path) & FILE_ATTRIBUTE_READONLY) != 0; }
bool IsHidden(const std::string& path) { return (Attributes(path) & FILE_ATTRIBUTE_HIDDEN) != 0; }

const BothMenusCase kBothMenusCases[] = {
    {"ReadOnlyOnFiles",
     [](const TempFolder& folder) {
         return Arguments{folder.File("a.txt"),
                          folder.File("b.txt", "x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)};
     },
     "RO!", "RO!/RW!/RO!", kBoth, nullptr,
     [](const TempFolder& folder, bool ran) {
         EXPECT_EQ(ran, IsReadOnly(folder / "a.txt"));
         EXPECT_TRUE(IsReadOnly(folder / "b.txt") && IsHidden(folder / "b.txt"));
     }},
    {"ReadWriteOnFiles",
     [](const TempFolder& folder) {
         return Arguments{folder.File("a.txt", "x", FILE_ATTRIBUTE_READONLY),
                          folder.File("b.txt", "x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN)};
     },
     "RW!", "RO!/RW!/RW!", kBoth, nullptr,
     [](const TempFolder& folder, bool ran) {
         EXPECT_EQ(!ran, IsReadOnly(folder / "a.txt"));
         EXPECT_EQ(!ran, IsReadOnly(folder / "b.txt"));
         EXPECT_TRUE(IsHidden(folder / "b.txt"));
     }},
    {"RemoveJunkOnAFolder", [](const TempFolder& folder) { return Project(folder, false); }, "Remove Junk!",
     "Remove Junk!", kBoth, nullptr, &ExpectSwept},
    {"RemoveJunkOnABackground", [](const TempFolder& folder) { return Project(folder, true); }, "Remove Junk!",
     "Remove Junk!", kBoth, nullptr, &ExpectSwept},
    {"MakeDirectoryOnABackground",
     [](const TempFolder& folder) { return Arguments{"--name", "Reports", "--background", folder.Folder("Work")}; },
     "Make Directory!", "Make Directory!", kBoth, "Make a new directory",
     [](const TempFolder& folder, bool ran) { EXPECT_EQ(ran, IsDirectory(folder / "Work\\Reports")); }},
    {"MakeDirectoryOnAFolder",
     [](const TempFolder& folder) { return Arguments{"--name", "Reports", folder.Folder("Work")}; },
     "Make Directory!", "Make Directory!", kBoth, "Make a new directory",
     [](const TempFolder& folder, bool ran) { EXPECT_EQ(ran, IsDirectory(folder / "Work\\Reports")); }},
    {"CategoryLinksTheSongs",
     [](const TempFolder& folder) {
         const std::string root = Library(folder, {"One.mp3", "Two.mp3"});
         return Arguments{root + "\\Everything\\One.mp3", root + "\\Everything\\Two.mp3"};
     },
     "De3Dodazi/Rock", "De3Dodazi/Rock", kBoth, nullptr,
     [](const TempFolder& folder, bool ran) {
         for (const char* song : {"One.mp3", "Two.mp3"}) {
             EXPECT_EQ(ran ? 2u : 1u, LinkCount(folder / (std::string("Music\\Everything\\") + song))) << song;
             EXPECT_EQ(ran, Exists(folder / (std::string("Music\\Rock\\") + song))) << song;
             EXPECT_FALSE(Exists(folder / (std::string("Music\\Jazz\\") + song))) << song;
         }
     }},
    // Rock holds a file of the first song's name: that link fails, and the
    // failure dialog lists it; the second is still made.
    {"CategoryWithALinkThatExists",
     [](const TempFolder& folder) {
         const std::string root = Library(folder, {"One.mp3", "Two.mp3"});
         folder.File("Music\\Rock\\One.mp3", "another song");
         return Arguments{root + "\\Everything\\One.mp3", root + "\\Everything\\Two.mp3"};
     },
     "De3Dodazi/Rock", "De3Dodazi/Rock", kBoth, "Error creating links",
     [](const TempFolder& folder, bool ran) {
         EXPECT_EQ(1u, LinkCount(folder / "Music\\Everything\\One.mp3"));
         EXPECT_EQ(1u, LinkCount(folder / "Music\\Rock\\One.mp3"));
         EXPECT_EQ(ran ? 2u : 1u, LinkCount(folder / "Music\\Everything\\Two.mp3"));
     }},
    // Hidden: no command to run, and nothing changes.
    {"CategoryOfAFileThatIsNoSong",
     [](const TempFolder& folder) {
         Library(folder, {"One.mp3"});
         return Arguments{folder.File("Music\\Everything\\notes.txt")};
     },
     "De3Dodazi/Rock", "De3Dodazi/Rock", kNeither, nullptr,
     [](const TempFolder& folder, bool) { EXPECT_FALSE(Exists(folder / "Music\\Rock\\notes.txt")); }},
    {"CategoryOfASongOutsideEverything",
     [](const TempFolder& folder) {
         folder.Folder("Music\\Jazz");
         return Arguments{folder.File("Music\\Library\\Song.mp3")};
     },
     "De3Dodazi/Jazz", "De3Dodazi/Jazz", kNeither, nullptr,
     [](const TempFolder& folder, bool) { EXPECT_FALSE(Exists(folder / "Music\\Jazz\\Song.mp3")); }},
    {"MakeDirectoryOnAFile",
     [](const TempFolder& folder) { return Arguments{"--name", "Reports", folder.File("Work\\notes.txt")}; },
     "Make Directory!", "Make Directory!", kNeither, nullptr,
     [](const TempFolder& folder, bool) {
         EXPECT_FALSE(Exists(folder / "Reports"));
         EXPECT_FALSE(Exists(folder / "Work\\Reports"));
     }},
    // Two folders: the classic handler works in the first, as its
    // registration on every folder has it; Windows 11's command is for
    // exactly one folder and hides itself.
    {"MakeDirectoryOnTwoFolders",
     [](const TempFolder& folder) {
         return Arguments{"--name", "Reports", folder.Folder("Work"), folder.Folder("Other")};
     },
     "Make Directory!", "Make Directory!", kClassicOnly, "Make a new directory",
     [](const TempFolder& folder, bool ran) {
         EXPECT_EQ(ran, IsDirectory(folder / "Work\\Reports"));
         EXPECT_FALSE(Exists(folder / "Other\\Reports"));
     }},
};

enum class Menu { kClassic, kModern };

class HostBothMenus : public HostFixture, public testing::WithParamInterface<std::tuple<BothMenusCase, Menu>> {};

TEST_P(HostBothMenus, EachCommandHasTheSameEffectOnDiskThroughEitherMenu) {
    const BothMenusCase& c = std::get<0>(GetParam());
    const bool modern = std::get<1>(GetParam()) == Menu::kModern;
    const bool offered = c.offered == kBoth || (c.offered == kClassicOnly && !modern);
    const std::string item = modern ? c.modern : c.classic;
    Arguments arguments = {"--menu", modern ? "modern" : "classic", "--invoke", item, "--yes"};
    for (const std::string& argument : c.make(folder)) {
        arguments.push_back(argument);
    }
    // The shell's trash of this run, on the same volume as its items.
    const ProgramRun run = RunHost(arguments, {{"XDG_DATA_HOME", UnixPath(folder.Folder("share"))}});
    if (offered) {
        ASSERT_TRUE(run.finished) << run;
        EXPECT_EQ(0u, run.exitCode) << run;
        EXPECT_EQ("", run.err) << run;
        const std::string invoked = modern ? "  Invoke(" : "  InvokeCommand(";
        const size_t at = run.out.find(invoked);
        EXPECT_TRUE(at != std::string::npos && run.out.find(kDone, at) != std::string::npos) << run;
        if (c.dialog != nullptr) {
            // Windows 11's command shows its dialog modal to the site's window.
            EXPECT_NE(std::string::npos, run.out.find(std::string("the dialog \"") + c.dialog + "\"" +
                                                      (modern ? " (owned by the host's window)" : "") + " shows: "))
                << run;
        }
    } else {
        ExpectOneErrorLine(run, "the menu has no item \"" + item + "\"");
    }
    c.expect(folder, offered);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostBothMenus,
                         testing::Combine(testing::ValuesIn(kBothMenusCases),
                                          testing::Values(Menu::kClassic, Menu::kModern)),
                         [](const testing::TestParamInfo<std::tuple<BothMenusCase, Menu>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Menu::kModern ? "_Windows11Menu" : "_ClassicMenu");
                         });

}  // namespace
