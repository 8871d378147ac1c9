// "Remove Junk!" through the DLL: the menu item, its help text, and the sweep
// through the shell's real delete operation, whose confirmations a helper
// thread answers as the user would.  Names are UTF-8.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "junk/junk_settings.h"
#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/menus.h"
#include "support/registry_sandbox.h"
#include "support/shell_confirmations.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

// Where the shell puts what it sends to the Recycle Bin here: the XDG trash.
std::string TrashFiles() {
    WCHAR unix[MAX_PATH] = {};
    GetEnvironmentVariableW(L"XDG_DATA_HOME", unix, MAX_PATH);
    std::string path = "Z:" + Utf8(unix) + "/Trash/files";
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

// A name no other test process uses, so that trash entries can be told apart.
std::string Unique(const std::string& stem, const std::string& ending) {
    static int counter = 0;
    return stem + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + ending;
}

class RemoveJunk : public testing::Test {
protected:
    ComApartment apartment;
    UserRegistrySandbox registry;
    TempFolder folder;
    ComPtr<IShellExtInit> init;
    ComPtr<IContextMenu> menu;

    void SetPatterns(const std::string& directories, const std::string& files) {
        SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, directories);
        SetUserValue(kJunkSettingsKey, kJunkFilesValue, files);
    }
    // Makes the handler: it reads the patterns now.
    void MakeHandler() {
        init = wyx::CreateHandler<IShellExtInit>(CLSID_RemoveJunk);
        menu = Query<IContextMenu>(init);
        ASSERT_TRUE(menu);
    }
    void SetUp() override {
        SetPatterns("obj;bin", "dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c");
        MakeHandler();
    }
    HRESULT OnBackground(const std::string& path) {
        IdList list = FolderIdList(path);
        return init->Initialize(list.get(), nullptr, nullptr);
    }
};

TEST_F(RemoveJunk, OffersOneItemWithItsPictureWhateverTheFlags) {
    for (UINT flags : {UINT(CMF_NORMAL), UINT(CMF_DEFAULTONLY)}) {
        Menu popup = PopupWith({"Open", "Properties"});
        EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 1), menu->QueryContextMenu(popup.get(), 1, 40, 41, flags));
        std::vector<MenuItem> items = ReadMenu(popup.get());
        ASSERT_EQ(3u, items.size());
        EXPECT_EQ("Remove Junk!", items[1].text);
        EXPECT_EQ(40u, items[1].id);
        BITMAP picture = {};
        ASSERT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(items[1].unchecked)));
        GetObjectA(items[1].unchecked, sizeof picture, &picture);
        EXPECT_EQ(13, picture.bmWidth);
        EXPECT_EQ(nullptr, items[1].checked);
    }
}

TEST_F(RemoveJunk, HelpTextEndsInABlank) {
    char text[64];
    ASSERT_EQ(S_OK, menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, text, sizeof text));
    EXPECT_STREQ("Remove Junk ", text);
    ASSERT_EQ(S_OK, menu->GetCommandString(0, GCS_HELPTEXTA, nullptr, text, 12));
    EXPECT_STREQ("Remove Junk", text);
    WCHAR wide[64];
    ASSERT_EQ(S_OK, menu->GetCommandString(0, GCS_HELPTEXTW, nullptr, reinterpret_cast<char*>(wide), 64));
    EXPECT_EQ(std::wstring(L"Remove Junk "), wide);
    EXPECT_EQ(E_INVALIDARG, menu->GetCommandString(1, GCS_HELPTEXTA, nullptr, text, sizeof text));
    EXPECT_EQ(E_INVALIDARG, menu->GetCommandString(0, GCS_VERBA, nullptr, text, sizeof text));
}

TEST_F(RemoveJunk, ConfirmedJunkGoesToTheTrash) {
    const std::string objName = Unique("obj", "");
    const std::string ncbName = Unique("project", ".ncb");
    SetPatterns(objName, "*.ncb");
    MakeHandler();
    folder.File(objName + "\\x.obj");
    folder.File(ncbName);
    folder.File("readme.txt");
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    {
        ShellConfirmations user(IDYES);
        ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
        EXPECT_EQ(2u, user.Texts().size());
    }
    EXPECT_FALSE(Exists(folder / objName));
    EXPECT_FALSE(Exists(folder / ncbName));
    EXPECT_TRUE(Exists(folder / "readme.txt"));
    EXPECT_TRUE(Exists(folder.Path()));
    EXPECT_TRUE(Exists(TrashFiles() + "\\" + objName)) << "in " << TrashFiles();
    EXPECT_TRUE(Exists(TrashFiles() + "\\" + objName + "\\x.obj"));
    EXPECT_TRUE(Exists(TrashFiles() + "\\" + ncbName));
}

// The shell resolves a name without regard to letter case and takes ? and *
// in it as wildcards, while file patterns compare case exactly: each request
// must name its one junk file as the file system holds it.  Best-fit forms
// would name a_I.C for Ā_i.c, and ??????_i.c would take SERVER_I.C and
// Header_I.c along with Проект_i.c.
TEST_F(RemoveJunk, EachConfirmationNamesOneJunkFileAsItIs) {
    const std::string tag = Unique("", "");  // tells this test's trash entries apart
    const std::vector<std::string> junk = {"Ā" + tag + "_i.c", "Проект" + tag + "_i.c"};
    const std::vector<std::string> kept = {"a" + tag + "_I.C", "SERVER" + tag + "_I.C",
                                           "Header" + tag + "_I.c"};
    for (const std::string& name : junk) {
        folder.File(name);
    }
    for (const std::string& name : kept) {
        folder.File(name);
    }
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    std::vector<std::string> asked;
    {
        ShellConfirmations user(IDYES);
        ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
        asked = user.Texts();
    }
    ASSERT_EQ(junk.size(), asked.size()) << "one confirmation per junk file";
    for (const std::string& name : junk) {
        EXPECT_EQ(1, std::count_if(asked.begin(), asked.end(),
                                   [&](const std::string& text) { return text.find(name) != std::string::npos; }))
            << name << " is asked about once";
        EXPECT_FALSE(Exists(folder / name)) << name;
        EXPECT_TRUE(Exists(TrashFiles() + "\\" + name)) << name << " in " << TrashFiles();
    }
    for (const std::string& text : asked) {
        EXPECT_EQ(std::string::npos, text.find("items")) << "a question about one item: " << text;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(Exists(folder / name)) << name;
    }
}

// How the folder Prōject reaches the handler, with Project, which its
// best-fit form names, beside it.
class RemoveJunkBesideBestFit : public RemoveJunk, public testing::WithParamInterface<bool> {};

TEST_P(RemoveJunkBesideBestFit, SweepsTheChosenFolderOnly) {
    const std::string ncbName = Unique("project", ".ncb");
    const std::string chosen = folder.Folder("Prōject");
    const std::string sibling = folder.Folder("Project");
    folder.File("Prōject\\" + ncbName);
    folder.File("Project\\" + ncbName);
    DropDataObject selection({chosen}, DropDataObject::Medium::WideDropList);
    ASSERT_EQ(S_OK, GetParam() ? OnBackground(chosen) : init->Initialize(nullptr, &selection, nullptr));
    {
        ShellConfirmations user(IDYES);
        ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
        EXPECT_EQ(1u, user.Texts().size());
    }
    EXPECT_FALSE(Exists(chosen + "\\" + ncbName));
    EXPECT_TRUE(Exists(TrashFiles() + "\\" + ncbName)) << "in " << TrashFiles();
    EXPECT_TRUE(Exists(sibling + "\\" + ncbName)) << "the sibling is not swept";
}

INSTANTIATE_TEST_SUITE_P(RemoveJunk, RemoveJunkBesideBestFit, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "FolderBackground" : "SelectedFolder";
                         });

TEST_F(RemoveJunk, DeclinedDirectoryStaysAndIsNotEntered) {
    folder.File("obj\\inner.ncb");
    folder.File("a.ncb");
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    ShellConfirmations user(IDNO);
    ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    std::vector<std::string> asked = user.Texts();
    ASSERT_EQ(2u, asked.size()) << "obj and a.ncb, never obj's content";
    for (const std::string& text : asked) {
        EXPECT_EQ(std::string::npos, text.find("inner.ncb")) << text;
    }
    EXPECT_TRUE(Exists(folder / "obj\\inner.ncb"));
    EXPECT_TRUE(Exists(folder / "a.ncb"));
}

TEST_F(RemoveJunk, OnlyTheFirstSelectedFolderIsSwept) {
    std::string first = folder.Folder("A");
    std::string second = folder.Folder("B");
    folder.File("A\\first.ncb");
    folder.File("B\\second.ncb");
    DropDataObject selection({first, second});
    ASSERT_EQ(S_OK, init->Initialize(nullptr, &selection, nullptr));
    ShellConfirmations user(IDNO);
    ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    std::vector<std::string> asked = user.Texts();
    ASSERT_EQ(1u, asked.size());
    EXPECT_NE(std::string::npos, asked[0].find("first.ncb")) << asked[0];
}

TEST_F(RemoveJunk, FirstSelectedItemThatIsAFileSweepsNothing) {
    std::string file = folder.File("a.ncb");
    DropDataObject selection({file});
    ASSERT_EQ(S_OK, init->Initialize(nullptr, &selection, nullptr));
    ShellConfirmations user(IDYES);
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    EXPECT_EQ(0u, user.Texts().size());
    EXPECT_TRUE(Exists(file));
}

TEST_F(RemoveJunk, RefusedInvocationsSweepNothing) {
    folder.File("a.ncb");
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    ShellConfirmations user(IDYES);
    EXPECT_EQ(E_INVALIDARG, InvokeVerb(menu.Get(), "Remove Junk!"));
    EXPECT_EQ(E_INVALIDARG, InvokeOffset(menu.Get(), 1));
    EXPECT_EQ(E_INVALIDARG, menu->InvokeCommand(nullptr));
    EXPECT_EQ(0u, user.Texts().size());
    EXPECT_TRUE(Exists(folder / "a.ncb"));
}

TEST_F(RemoveJunk, SettingsThatCannotBeReadLeaveTheItemOfferedAndDeleteNothing) {
    DeleteUserValue(kJunkSettingsKey, kJunkFilesValue);  // the key stays: the user's own
    MakeHandler();
    folder.File("obj\\a.ncb");
    Menu popup = PopupWith({});
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 1), menu->QueryContextMenu(popup.get(), 0, 1, 2, 0));
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    ShellConfirmations user(IDYES);
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    EXPECT_EQ(0u, user.Texts().size());
    EXPECT_TRUE(Exists(folder / "obj\\a.ncb"));
}

// Registration writes the defaults for the user who registered; every other
// user of the machine, who has no settings key, sweeps with the same ones.
TEST_F(RemoveJunk, AUserWithoutASettingsKeySweepsWithTheDefaults) {
    DeleteUserKey("Software\\WYX");
    MakeHandler();
    folder.File("obj\\a.ncb");
    folder.File("b.ncb");
    folder.File("readme.txt");
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    ShellConfirmations user(IDYES);
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    EXPECT_EQ(2u, user.Texts().size());
    EXPECT_FALSE(Exists(folder / "obj"));
    EXPECT_FALSE(Exists(folder / "b.ncb"));
    EXPECT_TRUE(Exists(folder / "readme.txt"));
    EXPECT_FALSE(UserKeyExists("Software\\WYX")) << "the sweep writes no settings";
}

TEST_F(RemoveJunk, PatternsAreThoseReadWhenTheMenuWasMade) {
    SetPatterns("", "*.ncb");
    MakeHandler();
    SetPatterns("", "*.suo");  // changed while the menu is open
    folder.File("a.ncb");
    folder.File("b.suo");
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    ShellConfirmations user(IDNO);
    ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    std::vector<std::string> asked = user.Texts();
    ASSERT_EQ(1u, asked.size());
    EXPECT_NE(std::string::npos, asked[0].find("a.ncb")) << asked[0];
}

TEST_F(RemoveJunk, WithoutAFolderNothingIsSwept) {
    // Junk at the root of the current drive: a sweep of an empty folder path
    // would find it there.
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA("J:\\"));
    const std::string rootJunk = "J:\\" + Unique("root", ".ncb");
    TempFolder::MakeFile(rootJunk);
    HRESULT hr = E_FAIL;
    size_t asked = 0;
    {
        ShellConfirmations user(IDNO);
        DropDataObject empty({});
        EXPECT_EQ(E_INVALIDARG, init->Initialize(nullptr, &empty, nullptr));
        hr = InvokeOffset(menu.Get(), 0);
        asked = user.Texts().size();
    }
    SetCurrentDirectoryA(previous);
    DeleteFileA(rootJunk.c_str());
    EXPECT_EQ(S_OK, hr);
    EXPECT_EQ(0u, asked);
}

}  // namespace
