// "Make Directory!" through the DLL: which folder the handler takes, its menu
// item and help text, and the "Make a new directory" dialog run by the
// command under a real display, while a helper thread plays the user: types
// the name, presses the keys and buttons, reads the message box and
// dismisses it.  Directories are made in real temporary folders and at the
// root of the tests' scratch drive J:.  Names are UTF-8, and many are beyond
// the code page.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "resource_ids.h"
#include "shell_kit/shell_items.h"
#include "support/dialog_driver.h"
#include "support/drop_data_object.h"
#include "support/handler_calls.h"
#include "support/help_texts.h"
#include "support/make_dir_driver.h"
#include "support/menus.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

const char kCaption[] = "Make a new directory";

std::string ErrorText(const std::string& path) { return "Error creating directory [" + path + "]"; }

// Every path below root, relative to it, sorted (bytewise, as UTF-8).
void Walk(const std::string& root, const std::string& relative, std::vector<std::string>* out) {
    WIN32_FIND_DATAW entry;
    const std::string base = relative.empty() ? root : root + "\\" + relative;
    HANDLE search = FindFirstFileW(Wide(base + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        std::string name = Utf8(entry.cFileName);
        if (name == "." || name == "..") {
            continue;
        }
        std::string child = relative.empty() ? name : relative + "\\" + name;
        out->push_back(child);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            Walk(root, child, out);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> paths;
    Walk(root, "", &paths);
    std::sort(paths.begin(), paths.end());
    return paths;
}

struct Outcome {
    HRESULT hr = E_FAIL;
    std::vector<DialogSeen> dialogs;
};

// Chooses the command (offset 0) while the user types name and ends the
// dialog with ending.  hwnd is the invocation's window.
Outcome ChooseCommand(IContextMenu* menu, const std::string& name,
                      Ending ending = Ending::OkButton, HWND hwnd = nullptr) {
    MakeDirDriver user(name, ending);
    CMINVOKECOMMANDINFO info = {};
    info.cbSize = sizeof info;
    info.hwnd = hwnd;
    info.lpVerb = MAKEINTRESOURCEA(0);
    info.nShow = SW_SHOWNORMAL;
    Outcome run;
    run.hr = menu->InvokeCommand(&info);
    run.dialogs = user.Finish();
    return run;
}

// One dialog ran, ended when the user ended it, and showed no message box
// or exactly the one for path.
void ExpectOneRun(const Outcome& run, const char* failedPath) {
    EXPECT_EQ(S_OK, run.hr);
    ASSERT_EQ(1u, run.dialogs.size()) << "dialogs seen";
    const DialogSeen& dialog = run.dialogs[0];
    EXPECT_FALSE(dialog.closedByForce) << "the dialog stayed open after it was ended (" << dialog.stateWhenForced
                                       << ")";
    EXPECT_FALSE(IsWindow(dialog.window)) << "the dialog's window outlived the command";
    if (failedPath == nullptr) {
        EXPECT_TRUE(dialog.messages.empty()) << dialog.messages[0].text;
        return;
    }
    ASSERT_EQ(1u, dialog.messages.size()) << "message boxes seen";
    const MessageBoxSeen& box = dialog.messages[0];
    EXPECT_EQ("MakeDir", box.caption);
    EXPECT_EQ(ErrorText(failedPath), box.text);
    EXPECT_EQ(dialog.window, box.owner) << "owned by the dialog";
    EXPECT_TRUE(box.hasOk);
    EXPECT_FALSE(box.hasCancel);
    EXPECT_EQ(LoadIconA(nullptr, IDI_ERROR), box.icon) << "the error icon";
}

class MakeDir : public testing::Test {
protected:
    ComApartment apartment;
    TempFolder folder;
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_MakeDir);
    ComPtr<IContextMenu> menu = Query<IContextMenu>(init);

    void SetUp() override {
        ASSERT_TRUE(init);
        ASSERT_TRUE(menu);
    }
    HRESULT OnBackground(const std::string& path) {
        IdList list = FolderIdList(path);
        EXPECT_TRUE(list) << path;
        return init->Initialize(list.get(), nullptr, nullptr);
    }
};

// --- The dialog ----------------------------------------------------------------

TEST_F(MakeDir, DialogOpensEmptyWithTheFocusInTheName) {
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    FocusRecorder focus;
    Outcome run = ChooseCommand(menu.Get(), "", Ending::CancelButton);
    ASSERT_NO_FATAL_FAILURE(ExpectOneRun(run, nullptr));
    const DialogSeen& dialog = run.dialogs[0];
    EXPECT_EQ(kCaption, dialog.caption);
    ASSERT_NE(nullptr, dialog.name) << "the name control";
    EXPECT_EQ("", dialog.nameAtStart);
    EXPECT_EQ(IDC_DIRECTORY_NAME, focus.LastFocusIn(kCaption)) << "the focus is on the first tab stop, the name";
}

struct DirectoryCase {
    const char* name;
    std::vector<std::string> before;  // directories made first
    std::string typed;
    Ending ending;
    std::vector<std::string> after;  // everything in the folder afterwards
    bool fails;                      // the message box shows folder\typed
};

void PrintTo(const DirectoryCase& c, std::ostream* os) { *os << c.name; }

const DirectoryCase kDirectoryCases[] = {
    {"NewName", {}, "Reports", Ending::OkButton, {"Reports"}, false},
    {"NewNameByEnter", {}, "Reports", Ending::EnterKey, {"Reports"}, false},
    {"NameWithBlanks", {}, "My Reports", Ending::OkButton, {"My Reports"}, false},
    {"ExistingName", {"Reports"}, "Reports", Ending::OkButton, {"Reports"}, true},
    {"NestedUnderAnExistingDirectory", {"a"}, "a\\b", Ending::OkButton, {"a", "a\\b"}, false},
    {"NestedUnderAMissingDirectory", {}, "a\\b", Ending::OkButton, {}, true},
    // The path ends in the backslash: the folder itself, which exists.
    {"EmptyName", {}, "", Ending::OkButton, {}, true},
    // Names beyond the code page are made as typed, never as the name that
    // their best-fit form gives ("Ordner O" here), and shown as they are.
    {"NonAsciiNameBesideItsBestFit", {"Ordner O"}, "Ōrdner Ω", Ending::OkButton,
     {"Ordner O", "Ōrdner Ω"}, false},
    {"CyrillicName", {}, "Новая папка", Ending::OkButton, {"Новая папка"}, false},
    {"CjkName", {}, "新建文件夹", Ending::OkButton, {"新建文件夹"}, false},
    {"NameOutsideTheBasicPlane", {}, "Lieder 🎵", Ending::OkButton, {"Lieder 🎵"}, false},
    {"ExistingNonAsciiName", {"Ōrdner Ω"}, "Ōrdner Ω", Ending::OkButton, {"Ōrdner Ω"}, true},
    {"NonAsciiNestedUnderAnExistingDirectory", {"Проект"}, "Проект\\歌曲", Ending::OkButton,
     {"Проект", "Проект\\歌曲"}, false},
    {"CancelButton", {}, "Reports", Ending::CancelButton, {}, false},
    {"CancelCommand", {}, "Reports", Ending::CancelCommand, {}, false},
    {"EscapeKey", {}, "Reports", Ending::EscapeKey, {}, false},
    {"CloseBox", {}, "Reports", Ending::CloseBox, {}, false},
};

class MakeDirInFolder : public MakeDir, public testing::WithParamInterface<DirectoryCase> {};

TEST_P(MakeDirInFolder, MakesTheDirectoryOrSaysWhyNot) {
    const DirectoryCase& c = GetParam();
    for (const std::string& directory : c.before) {
        folder.Folder(directory);
    }
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    Outcome run = ChooseCommand(menu.Get(), c.typed, c.ending);
    const std::string path = folder / c.typed;
    ExpectOneRun(run, c.fails ? path.c_str() : nullptr);
    EXPECT_EQ(c.after, Tree(folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    MakeDirDialog, MakeDirInFolder, testing::ValuesIn(kDirectoryCases),
    [](const testing::TestParamInfo<DirectoryCase>& info) { return std::string(info.param.name); });

// A directory at the root of drive J:, removed again at the end.
class RootDirectory {
public:
    explicit RootDirectory(const std::string& stem)
        : name_(stem + "-" + std::to_string(GetCurrentProcessId())) {}
    ~RootDirectory() { RemoveDirectoryA(Path().c_str()); }
    const std::string& Name() const { return name_; }
    std::string Path() const { return "J:\\" + name_; }

private:
    std::string name_;
};

TEST_F(MakeDir, AtADriveRootThePathHoldsTwoBackslashes) {
    RootDirectory existing("wyx-mkdir-existing");
    RootDirectory fresh("wyx-mkdir-new");
    ASSERT_TRUE(CreateDirectoryA(existing.Path().c_str(), nullptr));
    ASSERT_EQ(S_OK, OnBackground("J:\\"));

    Outcome failed = ChooseCommand(menu.Get(), existing.Name());
    ExpectOneRun(failed, ("J:\\\\" + existing.Name()).c_str());

    Outcome made = ChooseCommand(menu.Get(), fresh.Name());
    ExpectOneRun(made, nullptr);
    EXPECT_TRUE(Attributes(fresh.Path()) & FILE_ATTRIBUTE_DIRECTORY) << fresh.Path();
}

// Ten characters, each one UTF-16 unit, that count the places of a name.
using Digits = const char* const[10];
Digits kAsciiDigits = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
Digits kGreekDigits = {"α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ"};

// A name of length characters that shows where it was cut.
std::string CountingName(size_t length, Digits& digits = kAsciiDigits) {
    std::string name;
    for (size_t i = 0; i < length; ++i) {
        name += digits[i % 10];
    }
    return name;
}

struct LongNameCase {
    const char* name;
    Digits* digits;
};

void PrintTo(const LongNameCase& c, std::ostream* os) { *os << c.name; }

class MakeDirLongName : public MakeDir, public testing::WithParamInterface<LongNameCase> {};

// The name is cut by characters, whatever their UTF-8 length.
TEST_P(MakeDirLongName, OnlyTheFirst259CharactersOfTheNameAreUsed) {
    Digits& digits = *GetParam().digits;
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    const std::string typed = CountingName(300, digits);
    Outcome run = ChooseCommand(menu.Get(), typed);
    ASSERT_EQ(1u, run.dialogs.size());
    EXPECT_EQ(300, run.dialogs[0].typedLength) << "the name control holds all 300";
    ExpectOneRun(run, (folder / CountingName(259, digits)).c_str());
    EXPECT_TRUE(Tree(folder.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    MakeDirDialog, MakeDirLongName,
    testing::Values(LongNameCase{"Ascii", &kAsciiDigits}, LongNameCase{"Greek", &kGreekDigits}),
    [](const testing::TestParamInfo<LongNameCase>& info) { return std::string(info.param.name); });

TEST_F(MakeDir, LongestFolderAndLongestNameComposeAWholePath) {
    // A folder of 259 characters, as a selected item that does not exist.
    std::string longFolder = folder.Path() + "\\";
    longFolder += std::string(259 - longFolder.size(), 'f');
    ASSERT_EQ(259u, longFolder.size());
    DropDataObject selection({longFolder});
    ASSERT_EQ(S_OK, init->Initialize(nullptr, &selection, nullptr));

    const std::string name = CountingName(259);
    Outcome run = ChooseCommand(menu.Get(), name);
    const std::string path = longFolder + "\\" + name;
    ASSERT_EQ(519u, path.size());
    ExpectOneRun(run, path.c_str());
    EXPECT_TRUE(Tree(folder.Path()).empty());
}

// --- Where the dialog is placed --------------------------------------------------

enum class Centre { Window, Owner, WorkArea };
enum class State { None, Shown, Minimised, Hidden };

struct PlacementCase {
    const char* name;
    State invocationWindow;  // the invocation's hwnd (None: null)
    RECT windowRect;         // where that window is
    bool activeOwner;        // another window is the thread's active window
    Centre expected;
    bool clampedAtTheRight;  // the centred dialog would stick out there
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

const RECT kWindowRect = {100, 100, 700, 400};
const RECT kOffTheRightEdge = {1100, 100, 1700, 400};
const RECT kOwnerRect = {600, 550, 1200, 950};

const PlacementCase kPlacementCases[] = {
    {"OnTheInvocationsVisibleWindow", State::Shown, kWindowRect, false, Centre::Window, false},
    {"InsideTheWorkAreaAtItsRight", State::Shown, kOffTheRightEdge, false, Centre::Window, true},
    {"MinimisedWindowGivesTheWorkArea", State::Minimised, kWindowRect, true, Centre::WorkArea,
     false},
    {"HiddenWindowGivesTheWorkArea", State::Hidden, kWindowRect, true, Centre::WorkArea, false},
    {"WithoutAWindowOnTheOwner", State::None, {}, true, Centre::Owner, false},
    {"WithoutAWindowOrOwnerInTheWorkArea", State::None, {}, false, Centre::WorkArea, false},
};

struct WindowDestroy {
    void operator()(HWND__* window) const { DestroyWindow(window); }
};
using Window = std::unique_ptr<HWND__, WindowDestroy>;

Window MakeWindow(const RECT& r) {
    static const ATOM registered = [] {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "WyxMakeDirTestWindow";
        return RegisterClassA(&windowClass);
    }();
    (void)registered;
    return Window(CreateWindowExA(0, "WyxMakeDirTestWindow", "Folder", WS_OVERLAPPEDWINDOW, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr));
}

class MakeDirPlacement : public MakeDir, public testing::WithParamInterface<PlacementCase> {};

TEST_P(MakeDirPlacement, CentresTheDialog) {
    const PlacementCase& c = GetParam();
    Window window, owner;
    if (c.invocationWindow != State::None) {
        window = MakeWindow(c.windowRect);
        ASSERT_TRUE(window);
        if (c.invocationWindow == State::Shown) {
            ShowWindow(window.get(), SW_SHOWNORMAL);
        } else if (c.invocationWindow == State::Minimised) {
            ShowWindow(window.get(), SW_SHOWMINIMIZED);
            ASSERT_TRUE(IsIconic(window.get()));
        }
    }
    if (c.activeOwner) {
        owner = MakeWindow(kOwnerRect);
        ASSERT_TRUE(owner);
        ShowWindow(owner.get(), SW_SHOWNORMAL);
        SetActiveWindow(owner.get());
        ASSERT_EQ(owner.get(), GetActiveWindow());
    } else if (c.invocationWindow != State::Shown) {
        ASSERT_EQ(nullptr, GetActiveWindow());
    }
    RECT reference = {};
    if (c.expected == Centre::WorkArea) {
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &reference, 0));
    } else {
        GetWindowRect(c.expected == Centre::Window ? window.get() : owner.get(), &reference);
    }
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    Outcome run = ChooseCommand(menu.Get(), "", Ending::CancelButton, window.get());
    ASSERT_NO_FATAL_FAILURE(ExpectOneRun(run, nullptr));
    const DialogSeen& dialog = run.dialogs[0];
    if (c.activeOwner) {
        EXPECT_EQ(owner.get(), dialog.owner) << "owned by the thread's active window";
    }

    const LONG width = dialog.rect.right - dialog.rect.left;
    const LONG height = dialog.rect.bottom - dialog.rect.top;
    // The rectangles above leave room for the dialog: only the case that
    // says so is clamped.
    ASSERT_LE(width, 600);
    ASSERT_LE(height, 300);
    RECT workArea = {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0));
    if (c.clampedAtTheRight) {
        ASSERT_GT((reference.left + reference.right) / 2 - width / 2 + width, workArea.right);
        EXPECT_EQ(workArea.right - width, dialog.rect.left);
    } else {
        EXPECT_EQ((reference.left + reference.right) / 2 - width / 2, dialog.rect.left);
    }
    EXPECT_EQ((reference.top + reference.bottom) / 2 - height / 2, dialog.rect.top);
}

INSTANTIATE_TEST_SUITE_P(
    MakeDirDialog, MakeDirPlacement, testing::ValuesIn(kPlacementCases),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// --- Which folder the handler takes -----------------------------------------------

enum class FolderList { None, OfA, Virtual };

struct FolderCase {
    const char* name;
    FolderList list;
    bool shellSelection;  // the shell's own data object, else a CF_HDROP fixture
    const char* expected;
    int getDataCalls;  // on the fixture; -1 for the shell's data object
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

const FolderCase kFolderCases[] = {
    {"BackgroundWinsOverTheSelection", FolderList::OfA, false, "A", 0},
    {"FirstItemOfTheShellsSelection", FolderList::None, true, "B", -1},
    {"FirstItemOfADropList", FolderList::None, false, "B", 1},
    {"VirtualFolderFallsBackToTheSelection", FolderList::Virtual, false, "B", 1},
};

class MakeDirFolder : public MakeDir, public testing::WithParamInterface<FolderCase> {};

TEST_P(MakeDirFolder, IsWhereTheDirectoryIsMade) {
    const FolderCase& c = GetParam();
    const std::vector<std::string> selected = {folder.Folder("B"), folder.Folder("C")};
    folder.Folder("A");
    IdList list = c.list == FolderList::OfA       ? FolderIdList(folder / "A")
                  : c.list == FolderList::Virtual ? VirtualFolderIdList()
                                                  : nullptr;
    ASSERT_EQ(c.list != FolderList::None, list != nullptr);
    DropDataObject dropList(selected);
    ComPtr<IDataObject> shell;
    IDataObject* data = &dropList;
    if (c.shellSelection) {
        shell = ShellSelection(selected);
        ASSERT_TRUE(shell);
        data = shell.Get();
    }
    ASSERT_EQ(S_OK, init->Initialize(list.get(), data, nullptr));
    if (c.getDataCalls >= 0) {
        EXPECT_EQ(c.getDataCalls, dropList.GetDataCalls());
        EXPECT_EQ(c.getDataCalls, dropList.MediaReleased());
        EXPECT_TRUE(dropList.UnlockedBeforeRelease());
    }
    ExpectOneRun(ChooseCommand(menu.Get(), "new"), nullptr);
    std::vector<std::string> expected = {"A", "B", "C", std::string(c.expected) + "\\new"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Tree(folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    MakeDirHandler, MakeDirFolder, testing::ValuesIn(kFolderCases),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// How the folder Prōject reaches the handler, with Project, which its best-fit
// form names, beside it.
enum class Arrival { Background, WideDropList, ShellSelection };

struct ArrivalCase {
    const char* name;
    Arrival arrival;
};

void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }

class MakeDirBesideItsBestFit : public MakeDir, public testing::WithParamInterface<ArrivalCase> {};

TEST_P(MakeDirBesideItsBestFit, TheDirectoryIsMadeInTheChosenFolder) {
    const std::string chosen = folder.Folder("Prōject");
    folder.Folder("Project");
    DropDataObject dropList({chosen}, DropDataObject::Medium::WideDropList);
    switch (GetParam().arrival) {
    case Arrival::Background:
        ASSERT_EQ(S_OK, OnBackground(chosen));
        break;
    case Arrival::WideDropList:
        ASSERT_EQ(S_OK, init->Initialize(nullptr, &dropList, nullptr));
        break;
    case Arrival::ShellSelection: {
        ComPtr<IDataObject> shell = ShellSelection({chosen});
        ASSERT_TRUE(shell);
        ASSERT_EQ(S_OK, init->Initialize(nullptr, shell.Get(), nullptr));
        break;
    }
    }
    ExpectOneRun(ChooseCommand(menu.Get(), "NewDir"), nullptr);
    // Made already: the message names it in the chosen folder.
    ExpectOneRun(ChooseCommand(menu.Get(), "NewDir"), (chosen + "\\NewDir").c_str());
    EXPECT_EQ((std::vector<std::string>{"Project", "Prōject", "Prōject\\NewDir"}), Tree(folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(
    MakeDirHandler, MakeDirBesideItsBestFit,
    testing::Values(ArrivalCase{"Background", Arrival::Background},
                    ArrivalCase{"WideDropList", Arrival::WideDropList},
                    ArrivalCase{"ShellSelection", Arrival::ShellSelection}),
    [](const testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    bool hasDataObject;
    DropDataObject::Medium medium;
    std::vector<std::string> names;
    int mediaReleased;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefusedCases[] = {
    {"NoDataObject", false, DropDataObject::Medium::DropList, {}, 0},
    {"NoDropList", true, DropDataObject::Medium::NoDropList, {"C:\\a"}, 0},
    {"UnlockableMemory", true, DropDataObject::Medium::Unlockable, {"C:\\a"}, 1},
    {"EmptyDropList", true, DropDataObject::Medium::DropList, {}, 1},
};

class MakeDirRefused : public MakeDir, public testing::WithParamInterface<RefusedCase> {};

// Without a folder from Initialize the command does nothing: no dialog, and
// nothing at the root of the current drive (J: here), where a name typed
// into a dialog with an empty folder would land.
void ExpectNoDialogAndNothingMade(IContextMenu* menu) {
    RootDirectory wouldBe("wyx-mkdir-without-folder");
    WCHAR before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(L"J:\\"));
    Outcome run = ChooseCommand(menu, wouldBe.Name());
    SetCurrentDirectoryW(before);
    EXPECT_EQ(S_OK, run.hr);
    EXPECT_TRUE(run.dialogs.empty()) << run.dialogs.size() << " dialogs";
    EXPECT_FALSE(Exists(wouldBe.Path()));
}

// Refused, the folder stays empty, and the command then does nothing.
TEST_P(MakeDirRefused, InitializeLeavesTheFolderEmpty) {
    const RefusedCase& c = GetParam();
    DropDataObject data(c.names, c.medium);
    EXPECT_EQ(E_INVALIDARG, init->Initialize(nullptr, c.hasDataObject ? &data : nullptr, nullptr));
    EXPECT_EQ(c.mediaReleased, data.MediaReleased());
    EXPECT_TRUE(data.UnlockedBeforeRelease());
    ExpectNoDialogAndNothingMade(menu.Get());
}

TEST_F(MakeDir, WithoutInitializeTheCommandDoesNothing) { ExpectNoDialogAndNothingMade(menu.Get()); }

INSTANTIATE_TEST_SUITE_P(
    MakeDirHandler, MakeDirRefused, testing::ValuesIn(kRefusedCases),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// --- The menu item, its help text, and refused commands ---------------------------

struct MenuFlags {
    const char* name;
    UINT flags;
};

void PrintTo(const MenuFlags& c, std::ostream* os) { *os << c.name; }

class MakeDirMenu : public MakeDir, public testing::WithParamInterface<MenuFlags> {};

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

TEST_P(MakeDirMenu, AddsOneItemWithItsPictureWhateverTheFlags) {
    Menu popup = PopupWith({"Open", "Properties"});
    EXPECT_EQ(MAKE_HRESULT(SEVERITY_SUCCESS, 0, 1),
              menu->QueryContextMenu(popup.get(), 1, 40, 41, GetParam().flags));
    std::vector<MenuItem> items = ReadMenu(popup.get());
    ASSERT_EQ(3u, items.size());
    EXPECT_EQ("Open", items[0].text);
    EXPECT_EQ("Make Directory!", items[1].text);
    EXPECT_EQ(40u, items[1].id);
    EXPECT_EQ(UINT(MFT_STRING), items[1].type);
    EXPECT_EQ("Properties", items[2].text);
    EXPECT_EQ(nullptr, items[1].checked);
    ASSERT_EQ(OBJ_BITMAP, static_cast<int>(GetObjectType(items[1].unchecked)));
    BITMAP picture = {};
    GetObjectA(items[1].unchecked, sizeof picture, &picture);
    EXPECT_EQ(13, picture.bmWidth);
    EXPECT_EQ(13, picture.bmHeight);
    // Bitmap 207: blue, with the white D's upright in columns 2 and 3.
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(items[1].unchecked, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), PixelOf(items[1].unchecked, 2, 5));
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(items[1].unchecked, 5, 5));
}

INSTANTIATE_TEST_SUITE_P(MakeDirHandler, MakeDirMenu,
                         testing::Values(MenuFlags{"Normal", CMF_NORMAL},
                                         MenuFlags{"DefaultOnly", CMF_DEFAULTONLY},
                                         MenuFlags{"Explore", CMF_EXPLORE | CMF_CANRENAME}),
                         [](const testing::TestParamInfo<MenuFlags>& info) {
                             return std::string(info.param.name);
                         });

class MakeDirHelp : public MakeDir, public testing::WithParamInterface<HelpCase> {};

TEST_P(MakeDirHelp, IsCopiedWithinCchMax) {
    const HelpCase& c = GetParam();
    ExpectHelpText(menu.Get(), c);
}

INSTANTIATE_TEST_SUITE_P(
    MakeDirHandler, MakeDirHelp,
    testing::Values(HelpCase{"Ansi", 0, GCS_HELPTEXTA, 64, S_OK, "Make a directory"},
                    HelpCase{"Wide", 0, GCS_HELPTEXTW, 64, S_OK, "Make a directory"},
                    HelpCase{"CutAnsi", 0, GCS_HELPTEXTA, 5, S_OK, "Make"},
                    HelpCase{"CutWide", 0, GCS_HELPTEXTW, 5, S_OK, "Make"},
                    HelpCase{"OffsetOne", 1, GCS_HELPTEXTA, 64, E_INVALIDARG, nullptr},
                    HelpCase{"VerbAnsi", 0, GCS_VERBA, 64, E_INVALIDARG, nullptr},
                    HelpCase{"VerbWide", 0, GCS_VERBW, 64, E_INVALIDARG, nullptr},
                    HelpCase{"Validate", 0, GCS_VALIDATEA, 64, E_INVALIDARG, nullptr}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// A verb string placed where its address has a zero low word, so that only
// the high word tells it from offset 0.
class AlignedVerb {
public:
    explicit AlignedVerb(const char* verb)
        : memory_(static_cast<char*>(
              VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))) {
        if (memory_ != nullptr) {
            lstrcpyA(memory_, verb);
        }
    }
    ~AlignedVerb() { VirtualFree(memory_, 0, MEM_RELEASE); }
    const char* Get() const { return memory_; }

private:
    char* memory_;
};

TEST_F(MakeDir, RefusedCommandsOpenNoDialog) {
    ASSERT_EQ(S_OK, OnBackground(folder.Path()));
    AlignedVerb aligned("Make Directory!");
    ASSERT_NE(nullptr, aligned.Get());
    ASSERT_EQ(0u, LOWORD(reinterpret_cast<UINT_PTR>(aligned.Get())));
    MakeDirDriver user("new");
    EXPECT_EQ(E_INVALIDARG, InvokeVerb(menu.Get(), "Make Directory!"));
    EXPECT_EQ(E_INVALIDARG, InvokeVerb(menu.Get(), aligned.Get()));
    EXPECT_EQ(E_INVALIDARG, InvokeOffset(menu.Get(), 1));
    EXPECT_TRUE(user.Finish().empty()) << "a dialog was shown";
    EXPECT_TRUE(Tree(folder.Path()).empty());
}

}  // namespace
