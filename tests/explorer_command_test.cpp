// The commands of Windows 11's menu as the shell meets them: made from the
// DLL's class objects, asked for titles, tool tips, icons and states with
// real shell items, their subcommands enumerated, and invoked with a site
// whose window owns what they show.  What each command does on disk, the
// same through both menus, is the host test's table.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "shell_kit/shell_items.h"
#include "support/make_dir_driver.h"
#include "support/registry_tree.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "resource_ids.h"
#include "wyxExtensions.h"

namespace {

enum Command { kToggleReadonly, kRemoveJunk, kMakeDir, kDe3Dodazi, kCommandCount };

const CLSID* const kClasses[kCommandCount] = {&CLSID_ToggleReadonlyCommand, &CLSID_RemoveJunkCommand,
                                              &CLSID_MakeDirCommand, &CLSID_DE3DodaziCommand};

ComPtr<IExplorerCommand> NewCommand(Command command) {
    return wyx::CreateHandler<IExplorerCommand>(*kClasses[command]);
}

// A text the command answers through one of its getters, or "<hr>" when it answers none.
std::string TextOf(HRESULT hr, LPWSTR text) {
    std::string result = SUCCEEDED(hr) && text != nullptr ? Utf8(text) : "<" + std::to_string(hr) + ">";
    CoTaskMemFree(text);
    return result;
}

struct Described {
    std::string title, tip, icon;
    bool hasSubcommands;
};

Described Describe(IExplorerCommand* command, IShellItemArray* items) {
    Described d;
    LPWSTR text = nullptr;
    HRESULT hr = command->GetTitle(items, &text);
    d.title = TextOf(hr, text);
    text = nullptr;
    hr = command->GetToolTip(items, &text);
    d.tip = TextOf(hr, text);
    text = nullptr;
    hr = command->GetIcon(items, &text);
    d.icon = TextOf(hr, text);
    EXPCMDFLAGS flags = 0;
    d.hasSubcommands = SUCCEEDED(command->GetFlags(&flags)) && (flags & ECF_HASSUBCOMMANDS);
    return d;
}

std::vector<ComPtr<IExplorerCommand>> Subcommands(IExplorerCommand* command) {
    std::vector<ComPtr<IExplorerCommand>> found;
    ComPtr<IEnumExplorerCommand> list;
    if (FAILED(command->EnumSubCommands(list.Put())) || !list) {
        return found;
    }
    for (;;) {
        ComPtr<IExplorerCommand> next;
        ULONG fetched = 0;
        if (list->Next(1, next.Put(), &fetched) != S_OK || fetched != 1) {
            return found;
        }
        found.push_back(std::move(next));
    }
}

bool Shown(IExplorerCommand* command, IShellItemArray* items) {
    EXPCMDSTATE state = ECS_DISABLED;
    return SUCCEEDED(command->GetState(items, FALSE, &state)) && state == ECS_ENABLED;
}

// Songs of Winamp.File below "Everything", its categories beside it, and
// other things to choose; .mp3 mapped to the type for the fixture's length.
class Commands : public testing::Test {
protected:
    void SetUp() override {
        WriteText("HKCR\\.mp3", "", "Winamp.File");
        song = folder.File("Everything\\A.mp3", "alpha");
        otherSong = folder.File("Everything\\B.mp3", "beta");
        notes = folder.File("Everything\\notes.txt");
        looseSong = folder.File("Loose\\C.mp3");
        rock = folder.Folder("Rock");
        rhythm = folder.Folder("R&B");
        project = folder.Folder("proj");
    }
    void TearDown() override { DeleteKeyTree("HKCR\\.mp3"); }

    ComApartment apartment;
    RemovedKey mp3_{"HKCR\\.mp3"};
    TempFolder folder;
    std::string song, otherSong, notes, looseSong, rock, rhythm, project;
};

TEST_F(Commands, TitlesToolTipsAndIconsAreTheClassicItems) {
    const std::string dll = wyx::DllPath();
    auto icon = [&](int id) { return dll + ",-" + std::to_string(id); };
    const std::string none = "<" + std::to_string(E_NOTIMPL) + ">";
    struct Row {
        Command command;
        Described root;
        std::vector<Described> subcommands;  // for the song's selection
    };
    const Row rows[] = {
        {kToggleReadonly,
         {"RO!/RW!", none, none, true},
         {{"RO!", "Make file readonly", icon(IDI_READONLY), false},
          {"RW!", "Make file read/write", icon(IDI_READWRITE), false}}},
        {kRemoveJunk, {"Remove Junk!", "Remove Junk ", icon(IDI_REMOVEJUNK), false}, {}},
        {kMakeDir, {"Make Directory!", "Make a directory", icon(IDI_MAKEDIR), false}, {}},
        {kDe3Dodazi,
         {"De3Dodazi", "Assign MP3-category", none, true},
         // every directory beside "Everything"
         {{"Loose", "Assign MP3-category", none, false},
          {"R&&B", "Assign MP3-category", none, false},
          {"Rock", "Assign MP3-category", none, false},
          {"proj", "Assign MP3-category", none, false}}},
    };
    ComPtr<IShellItemArray> items = ShellItems({song});
    ASSERT_TRUE(items);
    for (const Row& row : rows) {
        ComPtr<IExplorerCommand> command = NewCommand(row.command);
        ASSERT_TRUE(command) << row.root.title;
        const Described root = Describe(command.Get(), items.Get());
        EXPECT_EQ(row.root.title, root.title);
        EXPECT_EQ(row.root.tip, root.tip) << root.title;
        EXPECT_EQ(row.root.icon, root.icon) << root.title;
        EXPECT_EQ(row.root.hasSubcommands, root.hasSubcommands) << root.title;
        Shown(command.Get(), items.Get());  // the shell asks for the state before it opens the entry
        std::vector<std::string> seen, expected;
        for (const ComPtr<IExplorerCommand>& sub : Subcommands(command.Get())) {
            const Described d = Describe(sub.Get(), items.Get());
            seen.push_back(d.title + " | " + d.tip + " | " + d.icon + (d.hasSubcommands ? " | more" : ""));
        }
        for (const Described& d : row.subcommands) {
            expected.push_back(d.title + " | " + d.tip + " | " + d.icon);
        }
        // The categories come in the listing's order, which the file system decides.
        EXPECT_EQ(std::multiset<std::string>(expected.begin(), expected.end()),
                  std::multiset<std::string>(seen.begin(), seen.end()))
            << root.title;
    }
}

// Reads an icon or bitmap as 32-bit pixels, top row first.
std::vector<COLORREF> Pixels(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (COLORREF& pixel : pixels) {
        pixel &= 0xFFFFFF;
    }
    return pixels;
}

TEST_F(Commands, EachIconIsItsMenuBitmapWithATransparentBorder) {
    const struct {
        int icon, bitmap;
    } pictures[] = {{IDI_READONLY, IDB_READONLY},
                    {IDI_READWRITE, IDB_READWRITE},
                    {IDI_REMOVEJUNK, IDB_REMOVEJUNK},
                    {IDI_MAKEDIR, IDB_MAKEDIR}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.icon);
        // Loaded from the location the command answers, as the shell loads it.
        HICON icon = nullptr;
        ASSERT_EQ(1u, ExtractIconExW(Wide(wyx::DllPath()).c_str(), -picture.icon, nullptr, &icon, 1));
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP size = {};
        GetObjectW(info.hbmColor, sizeof size, &size);
        ASSERT_EQ(16, size.bmWidth);
        const std::vector<COLORREF> colours = Pixels(info.hbmColor, 16, 16);
        const std::vector<COLORREF> mask = Pixels(info.hbmMask, 16, 16);
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageW(wyx::Dll(), MAKEINTRESOURCEW(picture.bitmap), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
        ASSERT_NE(nullptr, bitmap);
        GetObjectW(bitmap, sizeof size, &size);
        const int width = size.bmWidth, height = size.bmHeight;
        const std::vector<COLORREF> drawn = Pixels(bitmap, width, height);
        const int left = (16 - width) / 2, top = (16 - height) / 2;
        int differing = 0, opaqueBorder = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= left && x < left + width && y >= top && y < top + height;
                const bool transparent = mask[y * 16 + x] != 0;
                if (!inside) {
                    opaqueBorder += transparent ? 0 : 1;
                } else if (transparent || colours[y * 16 + x] != drawn[(y - top) * width + (x - left)]) {
                    ++differing;
                }
            }
        }
        EXPECT_EQ(0, differing);
        EXPECT_EQ(0, opaqueBorder);
        DeleteObject(bitmap);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST_F(Commands, EachIsShownForTheSelectionsItsClassicHandlerTakes) {
    struct Case {
        const char* name;
        std::function<ComPtr<IShellItemArray>()> items;
        bool shown[kCommandCount];  // RO!/RW!, Remove Junk!, Make Directory!, De3Dodazi
    };
    auto paths = [](std::vector<std::string> chosen) { return [chosen] { return ShellItems(chosen); }; };
    const Case cases[] = {
        {"a song", paths({song}), {true, false, false, true}},
        {"two songs", paths({song, otherSong}), {true, false, false, true}},
        {"a song and a text", paths({song, notes}), {true, false, false, false}},
        {"a text", paths({notes}), {true, false, false, false}},
        {"a song outside the collection", paths({looseSong}), {true, false, false, false}},
        {"a folder (or its background)", paths({project}), {true, true, true, false}},
        {"two folders", paths({project, rock}), {true, false, false, false}},
        {"a folder and a song", paths({project, song}), {true, false, false, false}},
        {"a virtual folder",
         [] {
             std::vector<IdList> lists;
             lists.push_back(VirtualFolderIdList());
             return ShellItemsOf(lists);
         },
         {false, false, false, false}},
        {"no items", [] { return ComPtr<IShellItemArray>(); }, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        ComPtr<IShellItemArray> items = c.items();
        ASSERT_TRUE(items || std::string(c.name) == "no items") << c.name;
        for (int command = 0; command < kCommandCount; ++command) {
            ComPtr<IExplorerCommand> made = NewCommand(static_cast<Command>(command));
            ASSERT_TRUE(made);
            EXPECT_EQ(c.shown[command], Shown(made.Get(), items.Get())) << c.name << ", command " << command;
        }
    }
}

TEST_F(Commands, SubcommandsActOnTheItemsTheyAreInvokedWith) {
    ComPtr<IShellItemArray> songs = ShellItems({song, otherSong});
    ASSERT_TRUE(songs);

    ComPtr<IExplorerCommand> toggle = NewCommand(kToggleReadonly);
    std::vector<ComPtr<IExplorerCommand>> readonly = Subcommands(toggle.Get());
    ASSERT_EQ(2u, readonly.size());
    ASSERT_EQ(S_OK, readonly[0]->Invoke(songs.Get(), nullptr));
    EXPECT_TRUE(Attributes(song) & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(Attributes(otherSong) & FILE_ATTRIBUTE_READONLY);
    ASSERT_EQ(S_OK, readonly[1]->Invoke(songs.Get(), nullptr));
    EXPECT_FALSE(Attributes(song) & FILE_ATTRIBUTE_READONLY);

    ComPtr<IExplorerCommand> categories = NewCommand(kDe3Dodazi);
    ASSERT_TRUE(Shown(categories.Get(), songs.Get()));
    for (const ComPtr<IExplorerCommand>& category : Subcommands(categories.Get())) {
        if (Describe(category.Get(), songs.Get()).title == "R&&B") {
            ASSERT_EQ(S_OK, category->Invoke(songs.Get(), nullptr));
        }
    }
    EXPECT_EQ("alpha", FileContents(rhythm + "\\A.mp3"));
    EXPECT_TRUE(Exists(rhythm + "\\B.mp3"));
    EXPECT_FALSE(Exists(rock + "\\A.mp3"));
}

TEST_F(Commands, ACommandNeverRunsOnASelectionItWouldHide) {
    const std::string junk = folder.File("proj\\obj\\a.o");
    ComPtr<IShellItemArray> twoFolders = ShellItems({project, rock});
    ComPtr<IShellItemArray> aText = ShellItems({notes});
    ASSERT_TRUE(twoFolders && aText);
    EXPECT_EQ(E_INVALIDARG, NewCommand(kRemoveJunk)->Invoke(twoFolders.Get(), nullptr));
    EXPECT_EQ(E_INVALIDARG, NewCommand(kMakeDir)->Invoke(aText.Get(), nullptr));
    EXPECT_TRUE(Exists(junk));
}

// A site as Explorer's: the browser's window as a service, not the site itself.
class BrowserSite final : public IServiceProvider, public IOleWindow {
public:
    explicit BrowserSite(HWND window) : window_(window) {}

    STDMETHODIMP QueryInterface(REFIID riid, void** object) override {
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IServiceProvider)) {
            *object = static_cast<IServiceProvider*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override { return --refs_; }
    STDMETHODIMP QueryService(REFGUID service, REFIID riid, void** object) override {
        *object = nullptr;
        if (!IsEqualGUID(service, SID_STopLevelBrowser) || !IsEqualIID(riid, IID_IOleWindow)) {
            return E_NOINTERFACE;
        }
        *object = static_cast<IOleWindow*>(this);
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetWindow(HWND* window) override {
        *window = window_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    ULONG refs() const { return refs_; }

private:
    HWND window_;
    ULONG refs_ = 1;
};

TEST_F(Commands, MakeDirectoryIsModalToTheSitesWindowAndMakesTheFolder) {
    HWND browser = CreateWindowExW(0, L"STATIC", L"browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                                   nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, browser);
    BrowserSite site(browser);
    {
        ComPtr<IExplorerCommand> command = NewCommand(kMakeDir);
        ComPtr<IObjectWithSite> withSite;
        ASSERT_EQ(S_OK, command.As(&withSite));
        ASSERT_EQ(S_OK, withSite->SetSite(static_cast<IServiceProvider*>(&site)));
        ComPtr<IShellItemArray> items = ShellItems({project});
        MakeDirDriver user("new one");
        ASSERT_EQ(S_OK, command->Invoke(items.Get(), nullptr));
        const std::vector<DialogSeen> dialogs = user.Finish();
        ASSERT_EQ(1u, dialogs.size());
        EXPECT_EQ(browser, dialogs[0].owner);
        EXPECT_TRUE(Attributes(project + "\\new one") & FILE_ATTRIBUTE_DIRECTORY);
        ASSERT_EQ(S_OK, withSite->SetSite(nullptr));
    }
    EXPECT_EQ(1u, site.refs()) << "the command let go of its site";
    DestroyWindow(browser);
}

TEST_F(Commands, CommandsAndTheirListsHoldTheModule) {
    ComPtr<IShellItemArray> items = ShellItems({song});
    {
        ComPtr<IExplorerCommand> command = NewCommand(kDe3Dodazi);
        Shown(command.Get(), items.Get());
        ComPtr<IEnumExplorerCommand> list;
        ASSERT_EQ(S_OK, command->EnumSubCommands(list.Put()));
        command.Reset();
        EXPECT_EQ(S_FALSE, wyx::CanUnloadNow()) << "the list of categories is alive";
        ComPtr<IEnumExplorerCommand> copy;
        ASSERT_EQ(S_OK, list->Clone(copy.Put()));
        list.Reset();
        EXPECT_EQ(S_FALSE, wyx::CanUnloadNow());
    }
    EXPECT_EQ(S_OK, wyx::CanUnloadNow());
}

TEST_F(Commands, NullPointersAreRefused) {
    for (int command = 0; command < kCommandCount; ++command) {
        ComPtr<IExplorerCommand> made = NewCommand(static_cast<Command>(command));
        ASSERT_TRUE(made);
        EXPECT_EQ(E_POINTER, made->GetTitle(nullptr, nullptr));
        EXPECT_EQ(E_POINTER, made->GetIcon(nullptr, nullptr));
        EXPECT_EQ(E_POINTER, made->GetToolTip(nullptr, nullptr));
        EXPECT_EQ(E_POINTER, made->GetState(nullptr, FALSE, nullptr));
        EXPECT_EQ(E_POINTER, made->GetFlags(nullptr));
        EXPECT_EQ(E_POINTER, made->EnumSubCommands(nullptr));
        EXPECT_EQ(E_INVALIDARG, made->Invoke(nullptr, nullptr));
    }
}

}  // namespace
