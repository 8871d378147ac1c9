// "RO!" and "RW!": the selection the shell hands over, the two menu items,
// their help texts and the attribute changes on real files.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell_kit/shell_items.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/help_texts.h"
#include "support/menus.h"
#include "support/temp_folder.h"
#include "support/unicode_names.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

enum : UINT { kRO = 0, kRW = 1 };

class ToggleReadonly : public testing::Test {
protected:
    ComApartment apartment;
    TempFolder folder;
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_ToggleReadonly);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);

    void SetUp() override {
        ASSERT_TRUE(init);
        ASSERT_TRUE(menu);
    }

    HRESULT InitializeWith(std::vector<std::string> paths) {
        DropDataObject data(std::move(paths));
        return init->Initialize(nullptr, &data, nullptr);
    }
};

const DWORD kAttributeMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_SYSTEM;
DWORD Bits(const std::string& path) { return Attributes(path) & kAttributeMask; }

TEST_F(ToggleReadonly, SetsAndClearsTheBitKeepingTheOthers) {
    std::string plain = folder.File("a.txt", "a", FILE_ATTRIBUTE_ARCHIVE);
    std::string hidden = folder.File("b.txt", "b", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    const DWORD plainBits = Bits(plain);
    const DWORD hiddenBits = Bits(hidden);
    ASSERT_FALSE(plainBits & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(hiddenBits & FILE_ATTRIBUTE_HIDDEN);
    ASSERT_EQ(S_OK, InitializeWith({plain, hidden}));

    ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), kRO));
    EXPECT_EQ(plainBits | FILE_ATTRIBUTE_READONLY, Bits(plain));
    EXPECT_EQ(hiddenBits, Bits(hidden));

    ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), kRW));
    EXPECT_EQ(plainBits, Bits(plain));
    EXPECT_EQ(hiddenBits & ~FILE_ATTRIBUTE_READONLY, Bits(hidden)) << "a hidden file stays hidden";
}

TEST_F(ToggleReadonly, WorksOnTheShellsOwnSelection) {
    std::string a = folder.File("a.txt");
    std::string b = folder.File("b.txt");
    ComPtr<IDataObject> selection = ShellSelection({a, b});
    ASSERT_TRUE(selection);
    ASSERT_EQ(S_OK, init->Initialize(nullptr, selection.Get(), nullptr));
    ASSERT_EQ(S_OK, InvokeOffset(menu.Get(), kRO));
    EXPECT_TRUE(Attributes(a) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(Attributes(b) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(ToggleReadonly, MissingPathIsLeftAloneAndTheRestIsDone) {
    std::string missing = folder / "gone.txt";
    std::string present = folder.File("here.txt");
    ASSERT_EQ(S_OK, InitializeWith({missing, present}));
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), kRO));
    EXPECT_TRUE(Attributes(present) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), kRW));
    EXPECT_FALSE(Attributes(present) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Exists(missing));
}

TEST_F(ToggleReadonly, SelectedFolderLeavesItsFilesUntouched) {
    std::string sub = folder.Folder("sub");
    std::string writable = folder.File("sub\\w.txt");
    std::string readonly = folder.File("sub\\r.txt", "r", FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(S_OK, InitializeWith({sub}));
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), kRO));
    EXPECT_FALSE(Attributes(writable) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), kRW));
    EXPECT_TRUE(Attributes(readonly) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(ToggleReadonly, BackgroundMenuTakesTheFolderAndChangesNothing) {
    std::string inside = folder.File("inside.txt");
    std::string other = folder.File("other.txt");
    IdList background = FolderIdList(folder.Path());
    ASSERT_TRUE(background);
    DropDataObject data({other});
    ASSERT_EQ(S_OK, init->Initialize(background.get(), &data, nullptr));
    EXPECT_EQ(0, data.GetDataCalls()) << "the data object is not read";

    Menu popup = PopupWith({});
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2),
              menu->QueryContextMenu(popup.get(), 0, 1, 100, CMF_NORMAL));
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), kRO));
    EXPECT_FALSE(Attributes(inside) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Attributes(other) & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Attributes(folder.Path()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(ToggleReadonly, VirtualFolderFallsBackToTheSelection) {
    std::string file = folder.File("a.txt");
    IdList computer = VirtualFolderIdList();
    ASSERT_TRUE(computer);
    DropDataObject data({file});
    ASSERT_EQ(S_OK, init->Initialize(computer.get(), &data, nullptr));
    EXPECT_EQ(1, data.GetDataCalls());
    EXPECT_EQ(1, data.MediaReleased());
    EXPECT_TRUE(data.UnlockedBeforeRelease());
    EXPECT_EQ(1u, data.References()) << "no reference to the data object is kept";
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), kRO));
    EXPECT_TRUE(Attributes(file) & FILE_ATTRIBUTE_READONLY);
}

// Explorer hands over a wide drop list; each name is acted on as it stands,
// never as the other file that its best-fit form names.
TEST_F(ToggleReadonly, ActsOnExactlyTheChosenNameBesideItsBestFit) {
    for (const ChosenBesideDecoy& c : kUnicodeNames) {
        SCOPED_TRACE(c.what);
        TempFolder here;
        const std::string chosen = here.File(std::string(c.chosen) + ".txt");
        std::string decoy;
        if (*c.decoy != '\0') {
            decoy = here.File(std::string(c.decoy) + ".txt");
            ASSERT_EQ(decoy, BestFit(chosen)) << "the decoy is what an ANSI call would reach";
        } else {
            ASSERT_NE(chosen, BestFit(chosen));
        }
        HRESULT initialized;
        ComPtr<IContextMenu> commands = HandlerOfSelection(CLSID_ToggleReadonly, {chosen}, &initialized);
        ASSERT_TRUE(commands);
        ASSERT_EQ(S_OK, initialized);

        ASSERT_EQ(S_OK, InvokeOffset(commands.Get(), kRO));
        EXPECT_TRUE(Attributes(chosen) & FILE_ATTRIBUTE_READONLY);
        if (!decoy.empty()) {
            EXPECT_FALSE(Attributes(decoy) & FILE_ATTRIBUTE_READONLY);
            SetFileAttributesW(Wide(decoy).c_str(), FILE_ATTRIBUTE_READONLY);
        }
        ASSERT_EQ(S_OK, InvokeOffset(commands.Get(), kRW));
        EXPECT_FALSE(Attributes(chosen) & FILE_ATTRIBUTE_READONLY);
        if (!decoy.empty()) {
            EXPECT_TRUE(Attributes(decoy) & FILE_ATTRIBUTE_READONLY);
        }
    }
}

// A selected path of 300 characters cannot be read whole: it is left out,
// never cut to the file that its first 259 characters name.
TEST_F(ToggleReadonly, OverlongNameIsLeftOutNeverCut) {
    const std::string prefix = folder.Path() + "\\";
    const std::string cut = prefix + std::string(MAX_PATH - 1 - prefix.size(), 'c');
    const std::string overlong = cut + std::string(300 - cut.size(), 'c');
    TempFolder::MakeFile(cut);
    const std::string other = folder.File("other.txt");
    for (DropDataObject::Medium medium :
         {DropDataObject::Medium::DropList, DropDataObject::Medium::WideDropList}) {
        HRESULT initialized;
        ASSERT_TRUE(HandlerOfSelection(CLSID_ToggleReadonly, {overlong}, &initialized, medium));
        EXPECT_EQ(E_INVALIDARG, initialized) << "the first name, which would be the folder, cannot be read";
        ComPtr<IContextMenu> commands =
            HandlerOfSelection(CLSID_ToggleReadonly, {other, overlong}, &initialized, medium);
        ASSERT_TRUE(commands);
        ASSERT_EQ(S_OK, initialized);
        ASSERT_EQ(S_OK, InvokeOffset(commands.Get(), kRO));
        EXPECT_TRUE(Attributes(other) & FILE_ATTRIBUTE_READONLY);
        EXPECT_FALSE(Attributes(cut) & FILE_ATTRIBUTE_READONLY) << "the cut name was not chosen";
        ASSERT_EQ(S_OK, InvokeOffset(commands.Get(), kRW));
    }
}

struct BadSelection {
    const char* name;
    bool hasDataObject;
    DropDataObject::Medium medium;
    std::vector<std::string> names;
    int mediaObtained;
};

void PrintTo(const BadSelection& c, std::ostream* os) { *os << c.name; }

class RefusedSelection : public ToggleReadonly, public testing::WithParamInterface<BadSelection> {};

TEST_P(RefusedSelection, IsInvalidArgumentAndReleasesWhatItTook) {
    const BadSelection& c = GetParam();
    std::string file = folder.File("a.txt");
    DropDataObject data(c.names, c.medium);
    EXPECT_EQ(E_INVALIDARG, init->Initialize(nullptr, c.hasDataObject ? &data : nullptr, nullptr));
    EXPECT_EQ(c.mediaObtained, data.MediaReleased());
    EXPECT_TRUE(data.UnlockedBeforeRelease());

    // The object stays usable: both items are offered, and nothing changes.
    Menu popup = PopupWith({});
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2),
              menu->QueryContextMenu(popup.get(), 0, 1, 100, CMF_NORMAL));
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), kRO));
    EXPECT_FALSE(Attributes(file) & FILE_ATTRIBUTE_READONLY);
}

INSTANTIATE_TEST_SUITE_P(
    ToggleReadonly, RefusedSelection,
    testing::Values(
        BadSelection{"NoDataObject", false, DropDataObject::Medium::DropList, {}, 0},
        BadSelection{"NoDropList", true, DropDataObject::Medium::NoDropList, {"C:\\a"}, 0},
        BadSelection{"UnlockableMemory", true, DropDataObject::Medium::Unlockable, {"C:\\a"}, 1},
        BadSelection{"EmptyDropList", true, DropDataObject::Medium::DropList, {}, 1}),
    [](const testing::TestParamInfo<BadSelection>& info) { return std::string(info.param.name); });

struct MenuFlags {
    const char* name;
    UINT flags;
};

void PrintTo(const MenuFlags& c, std::ostream* os) { *os << c.name; }

class MenuItems : public ToggleReadonly, public testing::WithParamInterface<MenuFlags> {};

TEST_P(MenuItems, RoAboveRwWhereTheShellAskedEachWithItsPicture) {
    Menu popup = PopupWith({"Open", "Properties"});
    ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2),
              menu->QueryContextMenu(popup.get(), 1, 300, 400, GetParam().flags));
    std::vector<MenuItem> items = ReadMenu(popup.get());
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ("Open", items[0].text);
    EXPECT_EQ("RO!", items[1].text);
    EXPECT_EQ(300u, items[1].id);
    EXPECT_EQ("RW!", items[2].text);
    EXPECT_EQ(301u, items[2].id);
    EXPECT_EQ("Properties", items[3].text);
    for (int i : {1, 2}) {
        EXPECT_EQ(UINT(MFT_STRING), items[i].type);
        EXPECT_EQ(0u, items[i].state & (MFS_DEFAULT | MFS_CHECKED | MFS_GRAYED | MFS_DISABLED));
        EXPECT_EQ(nullptr, items[i].checked);
        BITMAP picture = {};
        ASSERT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(items[i].unchecked)));
        GetObjectA(items[i].unchecked, sizeof picture, &picture);
        EXPECT_EQ(13, picture.bmWidth);
        EXPECT_EQ(13, picture.bmHeight);
    }
    EXPECT_NE(items[1].unchecked, items[2].unchecked);
}

INSTANTIATE_TEST_SUITE_P(ToggleReadonly, MenuItems,
                         testing::Values(MenuFlags{"Normal", CMF_NORMAL},
                                         MenuFlags{"DefaultOnly", CMF_DEFAULTONLY},
                                         MenuFlags{"Explore", CMF_EXPLORE | CMF_CANRENAME}),
                         [](const testing::TestParamInfo<MenuFlags>& info) {
                             return std::string(info.param.name);
                         });

class HelpTexts : public ToggleReadonly, public testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTexts, AreCopiedWithinCchMax) {
    const HelpCase& c = GetParam();
    ExpectHelpText(menu.Get(), c);
}

INSTANTIATE_TEST_SUITE_P(
    ToggleReadonly, HelpTexts,
    testing::Values(
        HelpCase{"ReadonlyAnsi", kRO, GCS_HELPTEXTA, 64, S_OK, "Make file readonly"},
        HelpCase{"ReadWriteAnsi", kRW, GCS_HELPTEXTA, 64, S_OK, "Make file read/write"},
        HelpCase{"ReadonlyWide", kRO, GCS_HELPTEXTW, 64, S_OK, "Make file readonly"},
        HelpCase{"ReadWriteWide", kRW, GCS_HELPTEXTW, 64, S_OK, "Make file read/write"},
        HelpCase{"CutAnsi", kRO, GCS_HELPTEXTA, 5, S_OK, "Make"},
        HelpCase{"CutWide", kRW, GCS_HELPTEXTW, 5, S_OK, "Make"},
        HelpCase{"ExactFit", kRO, GCS_HELPTEXTA, 19, S_OK, "Make file readonly"},
        HelpCase{"OneCharacter", kRO, GCS_HELPTEXTA, 1, S_OK, ""},
        HelpCase{"NoRoom", kRO, GCS_HELPTEXTW, 0, S_OK, ""},
        HelpCase{"OffsetTwo", 2, GCS_HELPTEXTA, 64, E_INVALIDARG, nullptr},
        HelpCase{"VerbAnsi", kRO, GCS_VERBA, 64, E_INVALIDARG, nullptr},
        HelpCase{"VerbWide", kRO, GCS_VERBW, 64, E_INVALIDARG, nullptr},
        HelpCase{"Validate", kRW, GCS_VALIDATEA, 64, E_INVALIDARG, nullptr}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

TEST_F(ToggleReadonly, NullHelpTextBufferIsRefused) {
    EXPECT_EQ(E_POINTER, menu->GetCommandString(kRO, GCS_HELPTEXTA, nullptr, nullptr, 64));
}

TEST_F(ToggleReadonly, RefusedCommandsChangeNothing) {
    std::string file = folder.File("a.txt");
    ASSERT_EQ(S_OK, InitializeWith({file}));
    EXPECT_EQ(E_INVALIDARG, InvokeVerb(menu.Get(), "RO!"));
    EXPECT_EQ(E_INVALIDARG, InvokeOffset(menu.Get(), 2));
    EXPECT_EQ(E_INVALIDARG, menu->InvokeCommand(nullptr));
    EXPECT_FALSE(Attributes(file) & FILE_ATTRIBUTE_READONLY);
}

}  // namespace
