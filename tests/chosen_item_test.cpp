// Every handler acts on the item it was given and on nothing beside it,
// whatever the disk holds: names that a Unix tool, a Linux share or a WSL
// checkout leaves behind ("..\victim", "*", "proj." beside "proj", "x.txt."
// beside "x.txt", device names), and symbolic links named like junk or held
// inside junk.  The trees are made by the Unix side, the commands run through
// the DLL, the shell's real delete (its confirmations answered as a person
// would) and the real dialogs; what lies outside the chosen item is compared
// byte for byte before and after.  Names are UTF-8.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/menu_text.h"
#include "platform/wide_text.h"
#include "junk/junk_settings.h"
#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/make_dir_driver.h"
#include "support/menus.h"
#include "support/registry_sandbox.h"
#include "support/shell_confirmations.h"
#include "support/temp_folder.h"
#include "support/unix_shell.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

// What a Windows call with the \\?\ form sees of an item, whatever its name.
DWORD VerbatimAttributes(const std::string& path) {
    return GetFileAttributesW((L"\\\\?\\" + Wide(path)).c_str());
}

bool VerbatimExists(const std::string& path) { return VerbatimAttributes(path) != INVALID_FILE_ATTRIBUTES; }

DWORD VerbatimLinkCount(const std::string& path) {
    HANDLE file = CreateFileW((L"\\\\?\\" + Wide(path)).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information = {};
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return information.nNumberOfLinks;
}

// A temporary folder whose tree the Unix side makes and removes (its removal
// follows no link and stumbles over no name).
class UnixFolder : public TempFolder {
public:
    explicit UnixFolder(const std::string& script) { made_ = RunUnixShell(Path(), script); }
    ~UnixFolder() { RunUnixShell(Path(), "find . -mindepth 1 -delete"); }
    bool Made() const { return made_; }

private:
    bool made_ = false;
};

// ---------------------------------------------------------------- Remove Junk!

struct JunkCase {
    const char* what;
    const char* tree;         // made by the Unix side in a fresh folder
    const char* chosen;       // the folder on whose background the menu opens
    const char* directories;  // the patterns
    const char* files;
    size_t questions;                // confirmations the shell asks, each answered Yes
    std::vector<const char*> gone;   // below the chosen folder: sent to the trash
    std::vector<const char*> kept;   // below the chosen folder: left in place
};

void PrintTo(const JunkCase& c, std::ostream* os) { *os << c.what; }

const JunkCase kJunkCases[] = {
    {"a link to a file, named like junk",
     "mkdir fl prec && echo thesis > prec/thesis.docx && ln -s ../prec/thesis.docx fl/old.suo && "
     "echo junk > fl/real.suo",
     "fl", "obj", "*.suo", 1, {"real.suo"}, {"old.suo"}},
    {"a link to a folder, named like junk",
     "mkdir fl precious && echo p > precious/keep.txt && ln -s ../precious fl/obj",
     "fl", "obj", "*.suo", 0, {}, {"obj"}},
    {"a junk folder holding a link to a folder deep inside",
     "mkdir -p fl/obj/sub precious && echo p > precious/keep.txt && echo o > fl/obj/x.obj && "
     "ln -s ../../../precious fl/obj/sub/data",
     "fl", "obj", "*.suo", 0, {}, {"obj", "obj\\x.obj"}},
    {"a junk folder holding a link to a file",
     "mkdir -p fl/obj prec && echo t > prec/t.txt && ln -s ../../prec/t.txt fl/obj/t.txt && "
     "mkdir fl/bin && echo b > fl/bin/b.obj",
     "fl", "obj;bin", "*.suo", 1, {"bin"}, {"obj"}},
    {"a folder whose name ends in a dot, beside the one without",
     "mkdir proj proj. && echo 1 > proj/x.suo && mkdir proj/obj && echo 2 > proj./x.suo",
     "proj.", "obj", "*.suo", 0, {}, {"x.suo"}},
    {"a folder named ..\\victim inside the chosen one",
     "mkdir -p fl 'fl/..\\victim/obj' victim/obj && echo v > victim/obj/v.obj && echo v > victim/v.suo && "
     "echo junk > fl/real.suo",
     "fl", "obj", "*.suo", 1, {"real.suo"}, {}},
    {"a folder named * matched by the pattern *",
     "mkdir -p 'fl/*' fl/src && echo k > fl/keep.txt && echo s > fl/src/s.c",
     "fl", "*", "", 0, {}, {"keep.txt", "src\\s.c"}},
};

class JunkOutsideTheChosenFolder : public testing::TestWithParam<JunkCase> {
protected:
    ComApartment apartment;
    UserRegistrySandbox registry;
};

TEST_P(JunkOutsideTheChosenFolder, IsNeverLost) {
    const JunkCase& c = GetParam();
    UnixFolder top(c.tree);
    ASSERT_TRUE(top.Made()) << c.tree;
    const std::string chosen = top / c.chosen;
    const std::string outside = UnixSnapshot(top.Path(), c.chosen);
    SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, c.directories);
    SetUserValue(kJunkSettingsKey, kJunkFilesValue, c.files);
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_RemoveJunk);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
    ASSERT_TRUE(menu);
    // The folder as the shell hands over a selected one: its own name.
    DropDataObject selection({chosen});
    ASSERT_EQ(S_OK, init->Initialize(nullptr, &selection, nullptr));
    std::vector<std::string> questions;
    {
        ShellConfirmations user(IDYES);
        ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
        questions = user.Texts();
    }
    EXPECT_EQ(c.questions, questions.size()) << (questions.empty() ? "" : questions[0]);
    EXPECT_EQ(outside, UnixSnapshot(top.Path(), c.chosen)) << "outside " << c.chosen;
    for (const char* item : c.gone) {
        EXPECT_FALSE(VerbatimExists(chosen + "\\" + item)) << item;
    }
    for (const char* item : c.kept) {
        EXPECT_TRUE(VerbatimExists(chosen + "\\" + item)) << item;
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, JunkOutsideTheChosenFolder, testing::ValuesIn(kJunkCases));

// However many links lead to a folder, and whether the walk met it before
// the links or after, each junk item in it is asked about once.
TEST(LinkedJunk, EachItemIsAskedAboutOnce) {
    const char* const trees[] = {
        "mkdir -p fl/A/obj fl/B && echo s > fl/A/x.suo && ln -s ../A fl/B/l1 && ln -s ../A fl/B/l2",
        "mkdir -p fl/A/obj && echo s > fl/A/x.suo && ln -s A fl/l1 && ln -s A fl/l2 && ln -s . fl/A/self",
        "mkdir -p fl/A/obj fl/B/C && echo s > fl/A/x.suo && ln -s ../../A fl/B/C/l1 && ln -s ../B fl/A/up",
    };
    ComApartment apartment;
    UserRegistrySandbox registry;
    SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, "obj");
    SetUserValue(kJunkSettingsKey, kJunkFilesValue, "*.suo");
    for (const char* tree : trees) {
        SCOPED_TRACE(tree);
        UnixFolder top(tree);
        ASSERT_TRUE(top.Made());
        ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_RemoveJunk);
        ComPtr<IContextMenu> menu = Query<IContextMenu>(init);
        ASSERT_TRUE(menu);
        DropDataObject selection({top / "fl"});
        ASSERT_EQ(S_OK, init->Initialize(nullptr, &selection, nullptr));
        ShellConfirmations user(IDNO);
        ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
        EXPECT_EQ(2u, user.Texts().size()) << "obj and x.suo, once each";
    }
}

// ---------------------------------------------------------------- RO! and RW!

TEST(ReadonlyOnTheChosenNames, ChangesThemAndNotTheirNeighbours) {
    ComApartment apartment;
    UnixFolder top("touch x.txt 'x.txt.' y.txt 'y.txt ' nul.txt z.txt");
    ASSERT_TRUE(top.Made());
    const std::vector<std::string> chosen = {top / "x.txt.", top / "y.txt ", top / "nul.txt"};
    const std::vector<std::string> neighbours = {top / "x.txt", top / "y.txt", top / "z.txt"};
    for (UINT offset : {0u, 1u}) {  // RO!, then RW!
        HRESULT initialized;
        ComPtr<IContextMenu> menu = HandlerOfSelection(CLSID_ToggleReadonly, chosen, &initialized);
        ASSERT_EQ(S_OK, initialized);
        ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), offset));
        for (const std::string& path : chosen) {
            EXPECT_EQ(offset == 0, (VerbatimAttributes(path) & FILE_ATTRIBUTE_READONLY) != 0) << path;
        }
        for (const std::string& path : neighbours) {
            EXPECT_EQ(0u, VerbatimAttributes(path) & FILE_ATTRIBUTE_READONLY) << path;
        }
    }
}

// ---------------------------------------------------------------- Make Directory!

// The chosen folder is the one made; the typed name keeps the file system's
// own reading (a trailing dot dropped, ".." climbing out).
TEST(MakeDirInTheChosenFolder, ReadsTheTypedNameByTheFileSystemsRules) {
    struct Case {
        const char* typed;
        const char* made;  // below the folder that holds both proj and proj.
    };
    const Case cases[] = {{"new", "proj.\\new"}, {"sub.", "proj.\\sub"}, {"..\\beside", "beside"}};
    ComApartment apartment;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        UnixFolder top("mkdir proj proj.");
        ASSERT_TRUE(top.Made());
        const std::string neighbour = UnixSnapshot(top.Path() + "\\proj");
        HRESULT initialized;
        ComPtr<IContextMenu> menu = HandlerOfSelection(CLSID_MakeDir, {top / "proj."}, &initialized);
        ASSERT_EQ(S_OK, initialized);
        std::vector<DialogSeen> dialogs;
        {
            MakeDirDriver user(c.typed);
            EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
            dialogs = user.Finish();
        }
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_TRUE(dialogs[0].messages.empty()) << dialogs[0].messages[0].text;
        EXPECT_TRUE(VerbatimAttributes(top / c.made) & FILE_ATTRIBUTE_DIRECTORY) << c.made;
        EXPECT_EQ(neighbour, UnixSnapshot(top.Path() + "\\proj")) << "proj, beside the chosen proj.";
    }
}

// ---------------------------------------------------------------- De3Dodazi

// The submenu's texts as the menu holds them, and as it draws them.
struct Offered {
    std::vector<std::string> texts;
    std::vector<std::string> shown;
    std::vector<UINT> offsets;
};

Offered SubmenuOf(IContextMenu* menu) {
    Menu popup = PopupWith({});
    menu->QueryContextMenu(popup.get(), 0, 1, 100, CMF_NORMAL);
    Offered offered;
    std::vector<MenuItem> items = ReadMenu(popup.get());
    if (items.size() == 1 && items[0].submenu != nullptr) {
        for (const MenuItem& item : ReadMenu(items[0].submenu)) {
            offered.texts.push_back(item.text);
            offered.shown.push_back(ShownMenuText(item.text));
            offered.offsets.push_back(item.id - 1);
        }
    }
    return offered;
}

TEST(CategoryAsNamed, IsShownAsItIsAndGetsTheLinks) {
    ComApartment apartment;
    UnixFolder top(
        "mkdir -p M/Everything 'M/Rock.' M/Rock 'M/R&B' 'M/a:b' 'M/*' && echo song > M/Everything/s.mp3");
    ASSERT_TRUE(top.Made());
    const std::string song = top / "M\\Everything\\s.mp3";
    DWORD names = 1;
    for (const char* category : {"Rock.", "R&B"}) {
        SCOPED_TRACE(category);
        HRESULT initialized;
        ComPtr<IContextMenu> menu = HandlerOfSelection(CLSID_DE3Dodazi, {song}, &initialized);
        ASSERT_EQ(S_OK, initialized);
        const Offered offered = SubmenuOf(menu.Get());
        // Names that no path holds are not offered; "&" is shown as it is.
        std::vector<std::string> sorted = offered.shown;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ((std::vector<std::string>{"R&B", "Rock", "Rock."}), sorted);
        const auto at = std::find(offered.shown.begin(), offered.shown.end(), category);
        ASSERT_NE(offered.shown.end(), at);
        EXPECT_EQ(MenuTextOf(category), offered.texts[at - offered.shown.begin()]);
        ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), offered.offsets[at - offered.shown.begin()]));
        EXPECT_EQ(++names, VerbatimLinkCount(top / ("M\\" + std::string(category) + "\\s.mp3")));
    }
    EXPECT_EQ("", UnixSnapshot(top.Path() + "\\M\\Rock")) << "Rock, beside the chosen Rock.";
    EXPECT_EQ(3u, VerbatimLinkCount(song));
}

}  // namespace
