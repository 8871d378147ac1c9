// The De3Dodazi submenu through the DLL: real song collections in temporary
// folders, the categories found beside "Everything", the submenu read back,
// hard links checked on the file system, and the failure dialog read and
// closed by a helper thread as the user would.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "shell_kit/shell_items.h"
#include "support/dialog_driver.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/help_texts.h"
#include "support/menus.h"
#include "support/temp_folder.h"
#include "support/unicode_names.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

const char kCaption[] = "Error creating links";
const UINT kFirst = 100;

using Names = std::vector<std::string>;

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The names in a directory, in the order in which the file system lists them.
Names Listing(const std::string& directory) {
    Names names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(Wide(directory + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::string name = Utf8(entry.cFileName);
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

// Those of names that directory holds, in its listing order.
Names InListingOrder(const std::string& directory, const Names& names) {
    Names ordered;
    for (const std::string& entry : Listing(directory)) {
        if (std::find(names.begin(), names.end(), entry) != names.end()) {
            ordered.push_back(entry);
        }
    }
    return ordered;
}

bool FileInformation(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
    HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    BOOL ok = GetFileInformationByHandle(file, info);
    CloseHandle(file);
    return ok != FALSE;
}

// How many names the file has; 0 when there is no such file.
DWORD LinkCount(const std::string& path) {
    BY_HANDLE_FILE_INFORMATION info = {};
    return FileInformation(path, &info) ? info.nNumberOfLinks : 0;
}

// Whether two paths name one and the same file.
bool SameFile(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION first = {}, second = {};
    return FileInformation(a, &first) && FileInformation(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// Whether anything exists at path, however long it is.
bool ExistsAtAnyLength(const std::string& path) {
    return GetFileAttributesW((L"\\\\?\\" + Wide(path)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct Invocation {
    HRESULT result;
    std::vector<DialogView> dialogs;  // the failure dialogs that came up, as they were shown
    int leftOpen;                     // how many of them OK did not close
};

class Categories : public testing::Test {
protected:
    ComApartment apartment;
    TempFolder library;
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_DE3Dodazi);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);

    static void SetUpTestSuite() { EnsureListViewClass(); }
    void SetUp() override {
        ASSERT_TRUE(init);
        ASSERT_TRUE(menu);
    }

    void Folders(const Names& names) {
        for (const std::string& name : names) {
            library.Folder(name);
        }
    }
    // A path below the library; "@" at the start of a name stands for it.
    std::string Resolve(const std::string& name) const {
        return name.compare(0, 1, "@") == 0 ? library.Path() + name.substr(1) : name;
    }
    HRESULT InitializeWith(const Names& paths) {
        DropDataObject data(paths);
        return init->Initialize(nullptr, &data, nullptr);
    }

    // The categories that the submenu offers, by command offset, read back
    // from a real menu as the shell builds it.
    Names Offered() {
        Menu shell = PopupWith({});
        const HRESULT used = menu->QueryContextMenu(shell.get(), 0, kFirst, kFirst + 1000, CMF_NORMAL);
        std::vector<MenuItem> items = ReadMenu(shell.get());
        if (items.size() != 1 || items[0].submenu == nullptr) {
            ADD_FAILURE() << "no De3Dodazi submenu";
            return {};
        }
        std::vector<MenuItem> submenu = ReadMenu(items[0].submenu);
        EXPECT_EQ(HRESULT(submenu.size() + 1), used);
        EXPECT_EQ(kFirst + submenu.size(), items[0].id);
        Names names(submenu.size());
        for (const MenuItem& item : submenu) {
            const UINT offset = item.id - kFirst;
            if (offset >= names.size() || !names[offset].empty()) {
                ADD_FAILURE() << "identifier " << item.id << " out of place";
                return {};
            }
            names[offset] = item.text;
        }
        return names;
    }
    UINT OffsetOf(const std::string& category) {
        Names names = Offered();
        auto found = std::find(names.begin(), names.end(), category);
        EXPECT_NE(names.end(), found) << category << " is not offered";
        return static_cast<UINT>(found - names.begin());
    }

    // Chooses a command while a helper thread reads each failure dialog and
    // then runs act on it (by default: presses OK).
    Invocation Invoke(UINT offset, DialogDriver::Action act = nullptr) {
        DialogDriver user(kCaption, std::move(act));
        Invocation invocation;
        invocation.result = InvokeOffset(menu.Get(), offset);
        invocation.dialogs = user.Finish();
        invocation.leftOpen = user.LeftOpen();
        return invocation;
    }
};

// ---------------------------------------------------------------------------
// Finding the categories.

struct Collection {
    const char* name;
    Names directories;    // below the library
    Names hidden;         // further directories, marked hidden and system
    Names files;
    std::string selection;
    Names categories;     // what the submenu offers, in any order
};

void PrintTo(const Collection& c, std::ostream* os) { *os << c.name; }

class Discovery : public Categories, public testing::WithParamInterface<Collection> {};

TEST_P(Discovery, OffersTheDirectoriesBesideTheAnchorInListingOrder) {
    const Collection& c = GetParam();
    Folders(c.directories);
    for (const std::string& name : c.hidden) {
        const std::string path = library.Folder(name);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        ASSERT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
                  Attributes(path) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    }
    for (const std::string& name : c.files) {
        library.File(name);
    }
    DropDataObject data({library / c.selection});
    ASSERT_EQ(S_OK, init->Initialize(nullptr, &data, nullptr));
    EXPECT_EQ(1, data.MediaReleased());
    EXPECT_TRUE(data.UnlockedBeforeRelease());
    EXPECT_EQ(1u, data.References()) << "no reference to the data object is kept";

    const Names offered = Offered();
    EXPECT_EQ(Sorted(c.categories), Sorted(offered));
    EXPECT_EQ(InListingOrder(library.Path(), c.categories), offered);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, Discovery,
    testing::Values(
        Collection{"SongsBesideCategories",
                   {"Everything", "Rock", "Jazz", "Pop", "EverythingOld"},
                   {"Secret"},
                   {"Everything\\Song.mp3", "list.m3u"},
                   "Everything\\Song.mp3",
                   {"Rock", "Jazz", "Pop", "EverythingOld", "Secret"}},
        Collection{"AnchorInTheFileName",
                   {"Everything", "Rock", "Jazz"},
                   {},
                   {"Rock\\Everything Counts.mp3"},
                   "Rock\\Everything Counts.mp3",
                   {"Rock", "Jazz"}},
        Collection{"AnchorAsPartOfTheDirectoryName",
                   {"EverythingOld", "EVERYTHING", "Rock"},
                   {},
                   {"EverythingOld\\Song.mp3"},
                   "EverythingOld\\Song.mp3",
                   {"EverythingOld", "EVERYTHING", "Rock"}},
        Collection{"OnlyTheAnchor",
                   {"Everything"},
                   {},
                   {"Everything\\Song.mp3", "notes.txt"},
                   "Everything\\Song.mp3",
                   {}}),
    [](const testing::TestParamInfo<Collection>& info) { return std::string(info.param.name); });

// Files and directories made at the root of drive J:, removed at the end.
class DriveRootScratch {
public:
    ~DriveRootScratch() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            SetFileAttributesA(it->first.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (it->second) {
                RemoveDirectoryA(it->first.c_str());
            } else {
                DeleteFileA(it->first.c_str());
            }
        }
    }
    std::string Folder(const std::string& path) {
        CreateDirectoryA(path.c_str(), nullptr);
        made_.push_back({path, true});
        return path;
    }
    std::string File(const std::string& path) {
        made_.push_back({path, false});
        TempFolder::MakeFile(path);
        return path;
    }
    void Later(const std::string& file) { made_.push_back({file, false}); }

private:
    std::vector<std::pair<std::string, bool>> made_;
};

TEST_F(Categories, CollectionAtTheRootOfADrive) {
    ASSERT_EQ(UINT(DRIVE_FIXED), GetDriveTypeA("J:\\")) << "drive J: is not mapped";
    const std::string tag = std::to_string(GetCurrentProcessId());
    DriveRootScratch drive;
    drive.Folder("J:\\Everything");
    const std::string song = drive.File("J:\\Everything\\Song-" + tag + ".mp3");
    const std::string rock = drive.Folder("J:\\Rock-" + tag);
    const std::string secret = drive.Folder("J:\\Secret-" + tag);
    SetFileAttributesA(secret.c_str(), FILE_ATTRIBUTE_HIDDEN);
    drive.File("J:\\notes-" + tag + ".txt");
    const std::string link = rock + "\\Song-" + tag + ".mp3";
    drive.Later(link);

    ASSERT_EQ(S_OK, InitializeWith({song}));
    // Other tests may use the drive at the same time: look only for ours.
    const Names offered = Offered();
    auto has = [&](const std::string& name) {
        return std::find(offered.begin(), offered.end(), name) != offered.end();
    };
    EXPECT_TRUE(has("Rock-" + tag));
    EXPECT_TRUE(has("Secret-" + tag));
    EXPECT_FALSE(has("Everything"));
    EXPECT_FALSE(has("notes-" + tag + ".txt"));

    Invocation chosen = Invoke(OffsetOf("Rock-" + tag));
    EXPECT_EQ(S_OK, chosen.result);
    EXPECT_TRUE(chosen.dialogs.empty());
    EXPECT_EQ(2u, LinkCount(link)) << link;
    EXPECT_TRUE(SameFile(song, link));
}

// ---------------------------------------------------------------------------
// Linking.

enum class Source { DropList, ShellDataObject };

class Linking : public Categories, public testing::WithParamInterface<Source> {};

TEST_P(Linking, EverySelectedSongGetsASecondNameInTheChosenCategory) {
    Folders({"Rock", "Jazz"});
    const std::string a = library.File("Everything\\A.mp3", "alpha");
    const std::string b = library.File("Everything\\B.mp3", "beta");
    if (GetParam() == Source::DropList) {
        ASSERT_EQ(S_OK, InitializeWith({a, b}));
    } else {
        ComPtr<IDataObject> selection = ShellSelection({a, b});
        ASSERT_TRUE(selection);
        ASSERT_EQ(S_OK, init->Initialize(nullptr, selection.Get(), nullptr));
    }

    Invocation chosen = Invoke(OffsetOf("Jazz"));
    EXPECT_EQ(S_OK, chosen.result);
    EXPECT_TRUE(chosen.dialogs.empty()) << "no dialog when every link was made";
    EXPECT_EQ(Names({"A.mp3", "B.mp3"}), Sorted(Listing(library / "Jazz")));
    EXPECT_TRUE(Listing(library / "Rock").empty());
    for (const auto& song : {std::make_pair(a, "alpha"), std::make_pair(b, "beta")}) {
        const std::string link = library / "Jazz" + "\\" + song.first.substr(song.first.rfind('\\') + 1);
        EXPECT_EQ(2u, LinkCount(link)) << link;
        EXPECT_EQ(2u, LinkCount(song.first));
        EXPECT_TRUE(SameFile(song.first, link));
        EXPECT_EQ(song.second, FileContents(link));
    }
}

INSTANTIATE_TEST_SUITE_P(Categories, Linking,
                         testing::Values(Source::DropList, Source::ShellDataObject),
                         [](const testing::TestParamInfo<Source>& info) {
                             return std::string(info.param == Source::DropList ? "DropList"
                                                                               : "ShellDataObject");
                         });

TEST_F(Categories, LinksThatFailAreListedOnceTheOthersAreMade) {
    Folders({"Rock", "Jazz"});
    const std::string a = library.File("Everything\\A.mp3", "a");
    const std::string live = library.Folder("Everything\\Live");
    const std::string b = library.File("Everything\\B.mp3", "b");
    const std::string c = library.File("Everything\\C.mp3", "c");
    library.File("Jazz\\B.mp3", "older");
    ASSERT_EQ(S_OK, InitializeWith({a, live, b, c}));

    bool lastLinkMadeBeforeTheDialog = false;
    Invocation chosen = Invoke(OffsetOf("Jazz"), [&](HWND dialog) {
        lastLinkMadeBeforeTheDialog = LinkCount(library / "Jazz\\C.mp3") == 2;
        PressButton(dialog, IDOK);
    });
    EXPECT_EQ(S_OK, chosen.result);
    ASSERT_EQ(1u, chosen.dialogs.size());
    EXPECT_EQ(kCaption, chosen.dialogs[0].caption);
    EXPECT_EQ(Names({library / "Jazz\\Live", library / "Jazz\\B.mp3"}), chosen.dialogs[0].rows)
        << "the link paths, in selection order";
    EXPECT_EQ(0, chosen.leftOpen);
    EXPECT_TRUE(lastLinkMadeBeforeTheDialog);

    EXPECT_TRUE(SameFile(a, library / "Jazz\\A.mp3"));
    EXPECT_TRUE(SameFile(c, library / "Jazz\\C.mp3"));
    EXPECT_EQ("older", FileContents(library / "Jazz\\B.mp3"));
    EXPECT_EQ(1u, LinkCount(library / "Jazz\\B.mp3"));
    EXPECT_EQ(1u, LinkCount(b));
    EXPECT_FALSE(Exists(library / "Jazz\\Live"));
    EXPECT_TRUE(Listing(library / "Rock").empty());
}

TEST_F(Categories, SongsFromOtherDirectoriesAreLinkedUnderTheirOwnNames) {
    TempFolder elsewhere;
    Folders({"Rock"});
    const std::string a = library.File("Everything\\A.mp3");
    const std::string bee = elsewhere.File("Deep\\Bee.mp3");
    ASSERT_EQ(S_OK, InitializeWith({a, bee})) << "only the first path is tested for the anchor";

    Invocation chosen = Invoke(OffsetOf("Rock"));
    EXPECT_EQ(S_OK, chosen.result);
    EXPECT_TRUE(chosen.dialogs.empty());
    EXPECT_EQ(Names({"A.mp3", "Bee.mp3"}), Sorted(Listing(library / "Rock")));
    EXPECT_TRUE(SameFile(a, library / "Rock\\A.mp3"));
    EXPECT_TRUE(SameFile(bee, library / "Rock\\Bee.mp3"));
}

TEST_F(Categories, PathsAtTheLengthLimit) {
    const std::string everything = library / "Everything\\";
    ASSERT_LT(everything.size(), 100u);
    // A song whose path has the most characters a path can have.
    const std::string longName(MAX_PATH - 1 - everything.size(), 'L');
    const std::string longest = everything + longName;
    library.Folder("Everything");
    TempFolder::MakeFile(longest, "longest");
    const std::string b = library.File("Everything\\B.mp3");
    // A name in the drop list longer than that is never cut to the file
    // named by its first 259 characters: it cannot be read and is left out.
    const std::string overlong = everything + std::string(300 - everything.size(), 'q');
    const std::string cut = overlong.substr(0, MAX_PATH - 1);
    const std::string cutName = cut.substr(everything.size());
    TempFolder::MakeFile(cut, "not chosen");
    // As long as "Everything", and one character longer.
    Folders({"Electronic", "Electronica"});
    ASSERT_EQ(S_OK, InitializeWith({longest, b, overlong}));

    Invocation fits = Invoke(OffsetOf("Electronic"));
    EXPECT_EQ(S_OK, fits.result);
    const std::string longLink = library / "Electronic\\" + longName;
    ASSERT_EQ(size_t(MAX_PATH - 1), longLink.size());
    EXPECT_TRUE(SameFile(longest, longLink));
    EXPECT_TRUE(SameFile(b, library / "Electronic\\B.mp3"));
    EXPECT_FALSE(ExistsAtAnyLength(library / "Electronic\\" + cutName))
        << "the file of the cut name was not chosen";
    EXPECT_EQ(0u, fits.dialogs.size());

    Invocation passes = Invoke(OffsetOf("Electronica"));
    EXPECT_EQ(S_OK, passes.result);
    const std::string tooLong = library / "Electronica\\" + longName;
    ASSERT_EQ(size_t(MAX_PATH), tooLong.size());
    EXPECT_TRUE(SameFile(b, library / "Electronica\\B.mp3"));
    ASSERT_EQ(1u, passes.dialogs.size());
    EXPECT_EQ(Names({tooLong}), passes.dialogs[0].rows)
        << "a link path past MAX_PATH is a failed link";
    EXPECT_FALSE(ExistsAtAnyLength(tooLong));
}

// Explorer hands over a wide drop list.  A song whose name the code page
// cannot hold is linked itself, never the song its best-fit form names; a
// category of such a name is offered and filled under that name.
TEST_F(Categories, LinksExactlyTheChosenSongIntoCategoriesOfAnyName) {
    const std::string category = "\xD0\xA0\xD0\xBE\xD0\xBA \xE6\xAD\x8C";  // Cyrillic and CJK
    for (const ChosenBesideDecoy& c : kUnicodeNames) {
        SCOPED_TRACE(c.what);
        TempFolder songs;
        songs.Folder("Everything");
        songs.Folder(category);
        const std::string chosen = songs.File("Everything\\" + std::string(c.chosen) + ".mp3", "chosen");
        std::string decoy;
        if (*c.decoy != '\0') {
            decoy = songs.File("Everything\\" + std::string(c.decoy) + ".mp3", "decoy");
            ASSERT_EQ(decoy, BestFit(chosen));
        }
        HRESULT initialized;
        ComPtr<IContextMenu> commands = HandlerOfSelection(CLSID_DE3Dodazi, {chosen}, &initialized);
        ASSERT_TRUE(commands);
        ASSERT_EQ(S_OK, initialized);

        Menu shell = PopupWith({});
        ASSERT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 2),
                  commands->QueryContextMenu(shell.get(), 0, kFirst, kFirst + 10, CMF_NORMAL));
        std::vector<MenuItem> submenu = ReadMenu(ReadMenu(shell.get()).at(0).submenu);
        ASSERT_EQ(1u, submenu.size());
        EXPECT_EQ(category, submenu[0].text);

        DialogDriver user(kCaption);
        EXPECT_EQ(S_OK, InvokeOffset(commands.Get(), 0));
        EXPECT_EQ(0u, user.Finish().size()) << "no link failed";
        const Names linked = Listing(songs / category);
        EXPECT_EQ(Names{std::string(c.chosen) + ".mp3"}, linked);
        EXPECT_TRUE(SameFile(chosen, songs / category + "\\" + c.chosen + ".mp3"));
    }
}

TEST_F(Categories, AThousandFailedLinksAreAllListed) {
    Folders({"Everything", "Rock"});
    Names selection, links;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "song-%04d.mp3", i);
        selection.push_back(library / "Everything\\" + name);  // no such file
        links.push_back(library / "Rock\\" + name);
    }
    ASSERT_EQ(S_OK, InitializeWith(selection));
    Invocation chosen = Invoke(OffsetOf("Rock"));
    EXPECT_EQ(S_OK, chosen.result);
    ASSERT_EQ(1u, chosen.dialogs.size());
    EXPECT_EQ(links, chosen.dialogs[0].rows);
    EXPECT_EQ(0, chosen.leftOpen);
}

// ---------------------------------------------------------------------------
// The submenu.

const char* const kCategoryNames[] = {"Rock", "Jazz", "Pop", "Soul"};

struct MenuCase {
    const char* name;
    size_t categories;  // how many of kCategoryNames stand beside Everything
    UINT index;
    UINT first;
    UINT last;
    UINT flags;
    UINT used;          // identifiers used, the result; 0: nothing inserted
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class Submenu : public Categories, public testing::WithParamInterface<MenuCase> {};

TEST_P(Submenu, HoldsTheCategoriesThatFitWithTheirIdentifiers) {
    const MenuCase& c = GetParam();
    Names names(kCategoryNames, kCategoryNames + c.categories);
    Folders(names);
    const std::string song = library.File("Everything\\Song.mp3");
    ASSERT_EQ(S_OK, InitializeWith({song}));
    const Names listed = InListingOrder(library.Path(), names);

    Menu shell = PopupWith({"Open", "Properties"});
    EXPECT_EQ(HRESULT(c.used), menu->QueryContextMenu(shell.get(), c.index, c.first, c.last, c.flags));
    std::vector<MenuItem> items = ReadMenu(shell.get());
    if (c.used == 0) {
        ASSERT_EQ(2u, items.size()) << "nothing is inserted";
        EXPECT_EQ("Open", items[0].text);
        EXPECT_EQ("Properties", items[1].text);
        return;
    }
    const size_t offered = c.used - 1;
    ASSERT_EQ(3u, items.size());
    const MenuItem& item = items[c.index];
    EXPECT_EQ("De3Dodazi", item.text);
    EXPECT_EQ(c.first + offered, item.id);
    EXPECT_LE(item.id, c.last);
    EXPECT_EQ(nullptr, item.unchecked) << "no picture";
    ASSERT_NE(nullptr, item.submenu);
    EXPECT_EQ(UINT(MFT_STRING), item.type & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR));
    Names rest;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i != c.index) {
            rest.push_back(items[i].text);
        }
    }
    EXPECT_EQ(Names({"Open", "Properties"}), rest);

    // By position: the first category on top, then the others from the last up.
    std::vector<MenuItem> submenu = ReadMenu(item.submenu);
    ASSERT_EQ(offered, submenu.size());
    for (size_t position = 0; position < offered; ++position) {
        const size_t k = position == 0 ? 0 : offered - position;
        EXPECT_EQ(c.first + k, submenu[position].id) << "position " << position;
        EXPECT_EQ(listed[k], submenu[position].text) << "position " << position;
        EXPECT_EQ(UINT(MFT_STRING), submenu[position].type);
        EXPECT_EQ(nullptr, submenu[position].submenu);
    }

    // Only the categories offered are commands.
    Invocation refused = Invoke(static_cast<UINT>(offered));
    EXPECT_EQ(E_INVALIDARG, refused.result);
    EXPECT_TRUE(refused.dialogs.empty());
    for (const std::string& category : names) {
        EXPECT_TRUE(Listing(library / category).empty()) << category;
    }
    if (offered > 0) {
        EXPECT_EQ(S_OK, Invoke(static_cast<UINT>(offered - 1)).result);
        EXPECT_TRUE(SameFile(song, library / listed[offered - 1] + "\\Song.mp3"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Categories, Submenu,
    testing::Values(MenuCase{"FourCategories", 4, 1, 100, 200, CMF_NORMAL, 5},
                    MenuCase{"NoCategory", 0, 0, 7, 50, CMF_NORMAL, 1},
                    MenuCase{"ExplorerFlags", 2, 2, 30, 0x7FFF, CMF_EXPLORE | CMF_CANRENAME, 3},
                    MenuCase{"DefaultOnly", 4, 1, 100, 200, CMF_DEFAULTONLY, 0},
                    MenuCase{"RangeJustHoldsAll", 4, 1, 100, 104, CMF_NORMAL, 5},
                    MenuCase{"RangeOneShort", 4, 1, 100, 103, CMF_NORMAL, 4},
                    MenuCase{"RangeOfOne", 4, 0, 100, 100, CMF_NORMAL, 1},
                    MenuCase{"RangeEmpty", 4, 1, 100, 99, CMF_NORMAL, 0},
                    // Every identifier there is: the room is counted without wrapping.
                    MenuCase{"RangeOfEveryIdentifier", 4, 1, 0, 0xFFFFFFFF, CMF_NORMAL, 5},
                    MenuCase{"RangeEndingAtTheLastIdentifier", 4, 1, 0xFFFFFFFD, 0xFFFFFFFF, CMF_NORMAL, 3}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Help texts.

class HelpTexts : public Categories, public testing::WithParamInterface<HelpCase> {};

TEST_P(HelpTexts, AreTheSameForEveryOffsetAndCutToCchMax) {
    const HelpCase& c = GetParam();
    Folders({"Rock", "Jazz"});
    ASSERT_EQ(S_OK, InitializeWith({library.File("Everything\\Song.mp3")}));
    Menu shell = PopupWith({});
    ASSERT_EQ(HRESULT(3), menu->QueryContextMenu(shell.get(), 0, kFirst, kFirst + 10, CMF_NORMAL));

    ExpectHelpText(menu.Get(), c);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, HelpTexts,
    testing::Values(
        HelpCase{"FirstCategory", 0, GCS_HELPTEXTA, 64, S_OK, "Assign MP3-category"},
        HelpCase{"SecondCategory", 1, GCS_HELPTEXTA, 64, S_OK, "Assign MP3-category"},
        HelpCase{"SubmenuItem", 2, GCS_HELPTEXTW, 64, S_OK, "Assign MP3-category"},
        HelpCase{"FarOffset", 57, GCS_HELPTEXTA, 64, S_OK, "Assign MP3-category"},
        HelpCase{"ExactFit", 0, GCS_HELPTEXTA, 20, S_OK, "Assign MP3-category"},
        HelpCase{"CutAnsi", 0, GCS_HELPTEXTA, 7, S_OK, "Assign"},
        HelpCase{"CutWide", 1, GCS_HELPTEXTW, 7, S_OK, "Assign"},
        HelpCase{"VerbAnsi", 0, GCS_VERBA, 64, E_INVALIDARG, nullptr},
        HelpCase{"VerbWide", 0, GCS_VERBW, 64, E_INVALIDARG, nullptr},
        HelpCase{"ValidateAnsi", 0, GCS_VALIDATEA, 64, E_INVALIDARG, nullptr},
        HelpCase{"ValidateWide", 1, GCS_VALIDATEW, 64, E_INVALIDARG, nullptr}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Refusals.

struct RefusedCommand {
    const char* name;
    const char* verb;  // a verb string, or null for the offset
    UINT offset;
};

void PrintTo(const RefusedCommand& c, std::ostream* os) { *os << c.name; }

class RefusedCommands : public Categories, public testing::WithParamInterface<RefusedCommand> {};

TEST_P(RefusedCommands, LinkNothing) {
    const RefusedCommand& c = GetParam();
    Folders({"Rock", "Jazz"});
    const std::string a = library.File("Everything\\A.mp3");
    const std::string b = library.File("Everything\\B.mp3");
    ASSERT_EQ(S_OK, InitializeWith({a, b}));
    ASSERT_EQ(2u, Offered().size());

    DialogDriver user(kCaption);
    EXPECT_EQ(E_INVALIDARG, c.verb != nullptr ? InvokeVerb(menu.Get(), c.verb)
                                              : InvokeOffset(menu.Get(), c.offset));
    EXPECT_TRUE(user.Finish().empty());
    EXPECT_TRUE(Listing(library / "Rock").empty());
    EXPECT_TRUE(Listing(library / "Jazz").empty());
    EXPECT_EQ(1u, LinkCount(a));
}

INSTANTIATE_TEST_SUITE_P(
    Categories, RefusedCommands,
    testing::Values(RefusedCommand{"VerbString", "Jazz", 0}, RefusedCommand{"EmptyVerb", "", 0},
                    RefusedCommand{"SubmenuOffset", nullptr, 2},
                    RefusedCommand{"PastTheSubmenu", nullptr, 3},
                    RefusedCommand{"LargestOffset", nullptr, 0xFFFF}),
    [](const testing::TestParamInfo<RefusedCommand>& info) { return std::string(info.param.name); });

struct BadSelection {
    const char* name;
    bool hasDataObject;
    DropDataObject::Medium medium;
    Names names;  // "@" stands for the library
    int mediaReleased;
};

void PrintTo(const BadSelection& c, std::ostream* os) { *os << c.name; }

class RefusedSelection : public Categories, public testing::WithParamInterface<BadSelection> {};

TEST_P(RefusedSelection, IsInvalidArgumentAndLeavesNothingToLink) {
    const BadSelection& c = GetParam();
    Folders({"Rock"});
    library.File("Everything\\Song.mp3");
    Names names;
    for (const std::string& name : c.names) {
        names.push_back(Resolve(name));
    }
    DropDataObject data(names, c.medium);
    EXPECT_EQ(E_INVALIDARG, init->Initialize(nullptr, c.hasDataObject ? &data : nullptr, nullptr));
    EXPECT_EQ(c.mediaReleased, data.MediaReleased());
    EXPECT_TRUE(data.UnlockedBeforeRelease());
    EXPECT_EQ(1u, data.References());

    // The object stays usable: an empty submenu, and no command to run.
    EXPECT_TRUE(Offered().empty());
    Invocation refused = Invoke(0);
    EXPECT_EQ(E_INVALIDARG, refused.result);
    EXPECT_TRUE(refused.dialogs.empty());
    EXPECT_TRUE(Listing(library / "Rock").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Categories, RefusedSelection,
    testing::Values(
        BadSelection{"NoDataObject", false, DropDataObject::Medium::DropList, {}, 0},
        BadSelection{"NoDropList", true, DropDataObject::Medium::NoDropList, {"@\\Everything\\Song.mp3"}, 0},
        BadSelection{"UnlockableMemory", true, DropDataObject::Medium::Unlockable, {"@\\Everything\\Song.mp3"}, 1},
        BadSelection{"EmptyDropList", true, DropDataObject::Medium::DropList, {}, 1},
        BadSelection{"AnchorInAnotherCase", true, DropDataObject::Medium::DropList, {"@\\everything\\Song.mp3"}, 1},
        BadSelection{"AnchorOnlyInALaterPath", true, DropDataObject::Medium::DropList,
                     {"@\\Rock\\Song.mp3", "@\\Everything\\Song.mp3"}, 1},
        BadSelection{"FirstPathWithoutBackslash", true, DropDataObject::Medium::DropList, {"Everything.mp3"}, 1},
        BadSelection{"SongAtADrivesRoot", true, DropDataObject::Medium::DropList, {"J:\\Everything.mp3"}, 1},
        BadSelection{"RootThatCannotBeListed", true, DropDataObject::Medium::DropList,
                     {"@\\Missing\\Everything\\Song.mp3"}, 1}),
    [](const testing::TestParamInfo<BadSelection>& info) { return std::string(info.param.name); });

TEST_F(Categories, EachInitializeStartsFromEmptyLists) {
    Folders({"Rock", "Jazz"});
    const std::string a = library.File("Everything\\A.mp3");
    TempFolder other;
    other.Folder("Blues");
    const std::string b = other.File("Everything\\B.mp3");

    ASSERT_EQ(S_OK, InitializeWith({a}));
    ASSERT_EQ(2u, Offered().size());
    ASSERT_EQ(S_OK, InitializeWith({b}));
    EXPECT_EQ(Names({"Blues"}), Offered());
    Invocation chosen = Invoke(0);
    EXPECT_EQ(S_OK, chosen.result);
    EXPECT_TRUE(chosen.dialogs.empty());
    EXPECT_EQ(Names({"B.mp3"}), Listing(other / "Blues")) << "the first selection is gone";
    EXPECT_TRUE(Listing(library / "Rock").empty());

    EXPECT_EQ(E_INVALIDARG, InitializeWith({"Everything.mp3"}));
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(E_INVALIDARG, Invoke(0).result);
}

TEST_F(Categories, ObjectNeverInitializedOffersNothingToRun) {
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(E_INVALIDARG, Invoke(0).result);
    EXPECT_EQ(E_INVALIDARG, menu->InvokeCommand(nullptr));
}

}  // namespace
