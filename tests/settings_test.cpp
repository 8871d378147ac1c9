// The settings program: its window driven as a person does (typing, buttons,
// rows chosen in the lists), run on a thread of this process so that it
// sees the test's own HKEY_CURRENT_USER; its command line as a child
// process.  Names are UTF-8.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/wide_text.h"
#include "junk/junk_preview.h"
#include "junk/junk_settings.h"
#include "junk/junk_sweep.h"
#include "junk/pattern_list.h"
#include "settings/patterns_report.h"
#include "settings/settings_window.h"
#include "shell_kit/dialog_watch.h"
#include "shell_kit/shell_items.h"
#include "support/child_process.h"
#include "support/registry_sandbox.h"
#include "support/shell_confirmations.h"
#include "support/temp_folder.h"
#include "support/unix_shell.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

using Lines = std::vector<std::string>;

// The settings window on a thread of its own, closed at the end.
class SettingsWindowRun {
public:
    SettingsWindowRun() {
        thread_ = std::thread([this] {
            threadId_ = GetCurrentThreadId();
            RunSettingsWindow(GetModuleHandleW(nullptr), SW_SHOW);
        });
        for (int k = 0; k < 500 && window_ == nullptr; ++k) {
            Sleep(10);
            if (threadId_ != 0) {
                EnumThreadWindows(threadId_, &Find, reinterpret_cast<LPARAM>(&window_));
            }
        }
        if (window_ != nullptr) {
            Settle(window_);
        }
    }
    ~SettingsWindowRun() {
        if (window_ != nullptr) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
        }
        thread_.join();
    }
    HWND Window() const { return window_; }
    HWND Control(int id) const { return GetDlgItem(window_, id); }

    void ShowPage(int page) {
        SendMessageW(Control(kPageTabs), TCM_SETCURSEL, page, 0);
        NMHDR change = {Control(kPageTabs), kPageTabs, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(window_, WM_NOTIFY, kPageTabs, reinterpret_cast<LPARAM>(&change));
    }
    void Type(int id, const std::string& text) {
        SendMessageW(Control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
        Settle(window_);
    }
    void Press(int id) {
        PressButton(window_, id);
        Settle(window_);
    }
    std::string Text(int id) const { return WindowText(Control(id)); }
    void ChooseRow(int list, int row) {
        LVITEMW item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(Control(list), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        Settle(window_);
    }
    std::string Cell(int list, int row, int column) const {
        WCHAR text[1024] = {};
        LVITEMW item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = 1024;
        SendMessageW(Control(list), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        return Utf8(text);
    }
    int Rows(int list) const { return static_cast<int>(SendMessageW(Control(list), LVM_GETITEMCOUNT, 0, 0)); }
    Lines Column(int list, int column) const {
        Lines cells;
        for (int row = 0; row < Rows(list); ++row) {
            cells.push_back(Cell(list, row, column));
        }
        return cells;
    }
    // Starts the preview of folder on its page, as a person types and clicks.
    void StartPreview(const std::string& folder) {
        ShowPage(kPreviewPage);
        Type(kFolderEdit, folder);
        Press(kStartPreview);
    }
    // Waits (up to a minute) until the preview's walk has ended.
    bool WaitForWalk() const {
        for (int k = 0; k < 6000; ++k) {
            if (IsWindowEnabled(Control(kStartPreview))) {
                Settle(window_);
                return true;
            }
            Sleep(10);
        }
        return false;
    }

private:
    static BOOL CALLBACK Find(HWND window, LPARAM found) {
        WCHAR name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) == kSettingsWindowClass) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }

    std::thread thread_;
    volatile DWORD threadId_ = 0;
    HWND window_ = nullptr;
};

const JunkPatterns kDefaults = {{"obj", "bin"}, {"dlldata.c", "*.ncb", "*.plg", "*.suo", "*_i.c", "*_p.c"}};

// The names that the real handler asks about when its sweep of folder runs,
// every confirmation declined.
Lines AskedByTheHandler(const std::string& folder) {
    ComPtr<IShellExtInit> init = wyx::CreateHandler<IShellExtInit>(CLSID_RemoveJunk);
    ComPtr<IContextMenu> menu;
    init.As(&menu);
    IdList list = FolderIdList(folder);
    EXPECT_EQ(S_OK, init->Initialize(list.get(), nullptr, nullptr));
    ShellConfirmations user(IDNO);
    EXPECT_EQ(S_OK, InvokeOffset(menu.Get(), 0));
    return user.Texts();
}

// Which of names the confirmations ask about (each text names its item).
Lines NamesAsked(const Lines& asked, const Lines& names) {
    Lines found;
    for (const std::string& name : names) {
        for (const std::string& text : asked) {
            if (text.find(name) != std::string::npos) {
                found.push_back(name);
                break;
            }
        }
    }
    return found;
}

class SettingsPatterns : public testing::Test {
protected:
    ComApartment apartment;
    UserRegistrySandbox registry;
};

// A person's edit on the patterns page.
struct Edit {
    enum Kind { kAdd, kRemove, kChange, kReset } kind;
    bool directories;
    std::string text;  // typed (kAdd, kChange)
    int row;           // chosen first (kRemove, kChange)
};

struct EditCase {
    const char* what;
    std::vector<Edit> edits;
    JunkPatterns saved;              // what the handler reads after Save
    std::vector<std::string> marked;  // the patterns marked as never matching
};

TEST_F(SettingsPatterns, SavedEditsAreWhatTheHandlerSweepsWith) {
    const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82";  // Проект
    const std::string macron = "\xC4\x80";                                              // Ā
    const EditCase cases[] = {
        {"a file pattern added", {{Edit::kAdd, false, "*.log", 0}},
         {{"obj", "bin"}, {"dlldata.c", "*.ncb", "*.plg", "*.suo", "*_i.c", "*_p.c", "*.log"}}, {}},
        {"a directory pattern removed, two added at once",
         {{Edit::kRemove, true, "", 1}, {Edit::kAdd, true, "Debug;" + cyrillic, 0}},
         {{"obj", "Debug", cyrillic}, kDefaults.files}, {}},
        {"changed, then reset to the defaults",
         {{Edit::kChange, true, "Outdir", 0}, {Edit::kAdd, false, "*.tmp", 0}, {Edit::kReset, false, "", 0}},
         kDefaults, {}},
        {"never-matching patterns kept and marked",
         {{Edit::kAdd, true, "ob*", 0}, {Edit::kAdd, true, "bin ", 0}, {Edit::kAdd, false, "*", 0},
          {Edit::kAdd, false, "x*.c", 0}, {Edit::kAdd, false, "*" + macron + ".c", 0}},
         {{"obj", "bin", "ob*", "bin "}, {"dlldata.c", "*.ncb", "*.plg", "*.suo", "*_i.c", "*_p.c", "*", "x*.c",
                                         "*" + macron + ".c"}},
         {"ob*", "bin ", "*", "x*.c"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUserValue(kJunkSettingsKey, kJunkDirectoriesValue, "obj;bin");
        SetUserValue(kJunkSettingsKey, kJunkFilesValue, "dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c");
        {
            SettingsWindowRun run;
            ASSERT_NE(nullptr, run.Window());
            for (const Edit& edit : c.edits) {
                const int list = edit.directories ? kDirectoryList : kFileList;
                const int field = edit.directories ? kDirectoryEdit : kFileEdit;
                switch (edit.kind) {
                    case Edit::kAdd:
                        run.Type(field, edit.text);
                        run.Press(edit.directories ? kDirectoryAdd : kFileAdd);
                        break;
                    case Edit::kRemove:
                        run.ChooseRow(list, edit.row);
                        run.Press(edit.directories ? kDirectoryRemove : kFileRemove);
                        break;
                    case Edit::kChange:
                        run.ChooseRow(list, edit.row);
                        run.Type(field, edit.text);
                        run.Press(edit.directories ? kDirectoryChange : kFileChange);
                        break;
                    case Edit::kReset:
                        run.Press(kResetPatterns);
                        break;
                }
            }
            // Marked before saving; the rows are the lists to be saved.
            std::vector<std::string> marked;
            for (int list : {kDirectoryList, kFileList}) {
                for (int row = 0; row < run.Rows(list); ++row) {
                    if (!run.Cell(list, row, 1).empty()) {
                        marked.push_back(run.Cell(list, row, 0));
                    }
                }
            }
            EXPECT_EQ(c.marked, marked);
            EXPECT_EQ(c.saved.directories, run.Column(kDirectoryList, 0));
            EXPECT_EQ(c.saved.files, run.Column(kFileList, 0));
            JunkPatterns before;
            ReadJunkSettings(before);
            EXPECT_EQ(kDefaults.directories, before.directories) << "nothing written before Save";
            run.Press(kSavePatterns);
            EXPECT_NE(std::string::npos, run.Text(kPatternState).find("Saved")) << run.Text(kPatternState);
        }
        JunkPatterns read;
        EXPECT_EQ(JunkSettingsSource::kOwnKey, ReadJunkSettings(read));
        EXPECT_EQ(c.saved.directories, read.directories);
        EXPECT_EQ(c.saved.files, read.files);

        // The handler's next sweep asks about exactly what the saved lists say.
        TempFolder folder;
        const Lines names = {"obj", "bin", "Debug", cyrillic, "Outdir", "a.ncb", "b.log", "c.tmp", "d" + macron + ".c"};
        for (const std::string& name : names) {
            if (name.find('.') == std::string::npos) {
                folder.File(name + "\\inner.txt");
            } else {
                folder.File(name);
            }
        }
        Lines expected;
        for (const std::string& name : names) {
            const bool isDirectory = name.find('.') == std::string::npos;
            for (const std::string& pattern : isDirectory ? c.saved.directories : c.saved.files) {
                const bool matches = isDirectory ? pattern == name
                                                 : (pattern[0] == '*' && pattern.size() > 1 &&
                                                    name.size() >= pattern.size() - 1 &&
                                                    name.compare(name.size() - (pattern.size() - 1), std::string::npos,
                                                                 pattern.substr(1)) == 0);
                if (matches && pattern.find_first_of("*?", isDirectory ? 0 : 1) == std::string::npos) {
                    expected.push_back(name);
                    break;
                }
            }
        }
        EXPECT_EQ(expected, NamesAsked(AskedByTheHandler(folder.Path()), names));
    }
}

TEST_F(SettingsPatterns, WithoutAKeyTheDefaultsAreShownAndNothingIsWrittenUntilSave) {
    DeleteUserKey("Software\\WYX");
    SettingsWindowRun run;
    ASSERT_NE(nullptr, run.Window());
    EXPECT_NE(std::string::npos, run.Text(kPatternSource).find("defaults")) << run.Text(kPatternSource);
    EXPECT_EQ(kDefaults.directories, run.Column(kDirectoryList, 0));
    EXPECT_EQ(kDefaults.files, run.Column(kFileList, 0));
    run.Type(kFileEdit, "*.log");
    run.Press(kFileAdd);
    run.ChooseRow(kDirectoryList, 0);
    run.Press(kDirectoryRemove);
    EXPECT_FALSE(UserKeyExists("Software\\WYX")) << "nothing is written before Save";
    run.Press(kSavePatterns);
    EXPECT_TRUE(UserKeyExists(kJunkSettingsKey));
    EXPECT_NE(std::string::npos, run.Text(kPatternSource).find("own")) << run.Text(kPatternSource);
}

// Every file's contents: as long as a number made of its path, so that
// sizes tell the files apart.
std::string ContentsOf(const std::string& relative) {
    size_t length = 1;
    for (char c : relative) {
        length = (length * 31 + static_cast<unsigned char>(c)) % 97;
    }
    return std::string(length + 1, 'x');
}

struct FixtureTree {
    const char* what;
    Lines files;                     // relative paths of files (their folders made along)
    std::vector<Lines> links;        // folder (relative), name, target: Unix symbolic links
    bool deep = false;               // a chain of folders past MAX_PATH, junk at every level
};

// What the recorded sweep asks: each request's path, in order.
Lines g_requests;
int WINAPI RecordRequest(SHFILEOPSTRUCTW* operation) {
    g_requests.push_back(Utf8(operation->pFrom));
    return 0;
}

void MakeTree(const TempFolder& root, const FixtureTree& tree, std::map<std::string, size_t>* sizes) {
    for (const std::string& file : tree.files) {
        root.File(file, ContentsOf(file));
        (*sizes)[root / file] = ContentsOf(file).size();
    }
    for (const Lines& link : tree.links) {
        ASSERT_TRUE(RunUnixShell(link[0].empty() ? root.Path() : root / link[0],
                                 "ln -s '" + link[2] + "' '" + link[1] + "'"));
    }
    if (tree.deep) {
        std::wstring chain = L"\\\\?\\" + Wide(root.Path());
        std::string narrow = root.Path();
        for (int level = 0; narrow.size() < MAX_PATH + 40; ++level) {
            const std::string name = "level-of-the-deep-tree-" + std::to_string(level);
            chain += L"\\" + Wide(name);
            narrow += "\\" + name;
            ASSERT_TRUE(CreateDirectoryW(chain.c_str(), nullptr));
            HANDLE file = CreateFileW((chain + L"\\x.ncb").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, file);
            CloseHandle(file);
            (*sizes)[narrow + "\\x.ncb"] = 0;
        }
    }
}

// The expected size of an item: its own, or the sum of every file below it.
size_t ExpectedSize(const std::map<std::string, size_t>& sizes, const std::string& path, size_t* files) {
    auto own = sizes.find(path);
    if (own != sizes.end()) {
        *files = 1;
        return own->second;
    }
    size_t total = 0;
    *files = 0;
    for (const auto& file : sizes) {
        if (file.first.compare(0, path.size() + 1, path + "\\") == 0) {
            total += file.second;
            ++*files;
        }
    }
    return total;
}

const FixtureTree kTrees[] = {
    {"the demo project",
     {"obj\\Debug\\main.obj", "src\\main.cpp", "src\\server_i.c", "src\\server_p.c", "src\\dlldata.c",
      "src\\bin\\tool.exe", "src\\Release\\app.exe", "Project.ncb", "Project.suo", "Project.sln", "readme.txt"},
     {}},
    {"links to itself and to a sibling",
     {"x.ncb", "sub\\y.ncb", "two\\z_i.c", "two\\obj\\o.obj"},
     {{"", "self", "."}, {"sub", "up", ".."}, {"sub", "other", "../two"}}},
    {"links named like junk, and a junk directory holding one",
     {"elsewhere\\thesis.docx", "work\\real.suo", "work\\bin\\b.obj", "work\\obj\\deep\\d.obj"},
     {{"work", "old.suo", "../elsewhere/thesis.docx"}, {"work", "Bin", "../elsewhere"},
      {"work\\obj\\deep", "data", "../../../elsewhere"}}},
    {"names the code page cannot hold, and a comma",
     {"Pr\xC5\x8Dject\\obj\\x.obj", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\\a,b.ncb",
      "\xC4\x80_i.c", "Project\\kept.txt"},
     {}},
    {"a matched directory with content", {"bin\\a.exe", "bin\\sub\\b.dll", "bin\\sub\\deeper\\c.pdb", "bin\\obj\\x.ncb"}, {}},
    {"a tree deeper than the walk goes", {"top.ncb"}, {}, true},
};

TEST(SettingsPreview, ListsExactlyWhatTheSweepRequestsWithExactSizes) {
    for (const FixtureTree& tree : kTrees) {
        SCOPED_TRACE(tree.what);
        TempFolder root;
        std::map<std::string, size_t> sizes;
        MakeTree(root, tree, &sizes);
        g_requests.clear();
        JunkSweep(kDefaults, SweepPlatform::Current(&RecordRequest)).SweepDirectory(root.Path());
        std::vector<PreviewItem> items;
        ASSERT_EQ(PreviewOutcome::kDone, PreviewJunk(root.Path(), kDefaults, &items));
        std::set<std::string> requested(g_requests.begin(), g_requests.end()), previewed;
        for (const PreviewItem& item : items) {
            EXPECT_TRUE(previewed.insert(item.path).second) << item.path << " listed twice";
            size_t files = 0;
            const size_t size = ExpectedSize(sizes, item.path, &files);
            EXPECT_EQ(size, item.size) << item.path;
            EXPECT_EQ(files, item.files) << item.path;
            EXPECT_EQ(item.directory, sizes.count(item.path) == 0) << item.path;
        }
        EXPECT_FALSE(requested.empty());
        EXPECT_EQ(requested, previewed);
        // Links stay where the delete would follow them, and so nothing was
        // deleted: the tree is as it was made.
        for (const auto& file : sizes) {
            if (file.first.size() < MAX_PATH) {
                EXPECT_TRUE(Exists(file.first)) << file.first;
            }
        }
        for (const Lines& link : tree.links) {
            RunUnixShell(link[0].empty() ? root.Path() : root / link[0], "rm -f '" + link[1] + "'");
        }
    }
}

// The window lists what the preview finds, and its totals.
TEST(SettingsPreview, TheWindowListsThePreviewWithItsTotals) {
    TempFolder root;
    std::map<std::string, size_t> sizes;
    MakeTree(root, kTrees[0], &sizes);
    std::vector<PreviewItem> items;
    ASSERT_EQ(PreviewOutcome::kDone, PreviewJunk(root.Path(), kDefaults, &items));
    UserRegistrySandbox registry;  // no settings key: the defaults
    SettingsWindowRun run;
    ASSERT_NE(nullptr, run.Window());
    run.StartPreview(root.Path());
    ASSERT_TRUE(run.WaitForWalk());
    Lines expected;
    for (const PreviewItem& item : items) {
        expected.push_back(item.path);
    }
    EXPECT_EQ(expected, run.Column(kPreviewList, 0));
    EXPECT_EQ("directory", run.Cell(kPreviewList, 0, 1));
    EXPECT_NE(std::string::npos, run.Text(kPreviewTotals).find("7 items")) << run.Text(kPreviewTotals);
    // Sorted by size, largest last.
    PressButton(run.Window(), 0);  // nothing: a button the window does not have
    NMLISTVIEW click = {};
    click.hdr = {run.Control(kPreviewList), kPreviewList, static_cast<UINT>(LVN_COLUMNCLICK)};
    click.iSubItem = 2;
    SendMessageW(run.Window(), WM_NOTIFY, kPreviewList, reinterpret_cast<LPARAM>(&click));
    Lines bySize = run.Column(kPreviewList, 2);
    std::vector<unsigned long> numbers;
    for (std::string cell : bySize) {
        cell.erase(std::remove(cell.begin(), cell.end(), ','), cell.end());
        numbers.push_back(std::stoul(cell));
    }
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
}

TEST(SettingsPreview, CancelEndsAWalkOfALargeTreeWithinASecond) {
    TempFolder root;
    ASSERT_TRUE(RunUnixShell(root.Path(), "for a in $(seq 40); do for b in $(seq 40); do mkdir -p d$a/e$b/f/g/h; "
                                          "done; done"));
    UserRegistrySandbox registry;
    SettingsWindowRun run;
    ASSERT_NE(nullptr, run.Window());
    run.StartPreview(root.Path());
    for (int k = 0; k < 500 && run.Text(kPreviewProgress).find("found; walking") == std::string::npos; ++k) {
        Sleep(10);
    }
    ASSERT_FALSE(IsWindowEnabled(run.Control(kStartPreview))) << "the walk ended before Cancel";
    const auto pressed = std::chrono::steady_clock::now();
    run.Press(kCancelPreview);
    ASSERT_TRUE(run.WaitForWalk());
    EXPECT_LT(std::chrono::steady_clock::now() - pressed, std::chrono::seconds(1));
    EXPECT_NE(std::string::npos, run.Text(kPreviewProgress).find("Cancelled")) << run.Text(kPreviewProgress);
}

// The shell's trash of this run (XDG_DATA_HOME of tools/test.sh).
std::string TrashFiles() {
    WCHAR unix[MAX_PATH] = {};
    GetEnvironmentVariableW(L"XDG_DATA_HOME", unix, MAX_PATH);
    std::string path = "Z:" + Utf8(unix) + "/Trash/files";
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(SettingsPreview, SendsExactlyTheCheckedItemsThatAreJunkStillInOneRequest) {
    ComApartment apartment;
    UserRegistrySandbox registry;
    const std::string tag = std::to_string(GetCurrentProcessId());
    TempFolder root;
    const Lines junk = {"a" + tag + ".ncb", "b" + tag + ".suo", "c" + tag + ".ncb", "d" + tag + ".ncb",
                        "e" + tag + "_i.c"};
    for (const std::string& name : junk) {
        root.File(name);
    }
    SettingsWindowRun run;
    ASSERT_NE(nullptr, run.Window());
    run.StartPreview(root.Path());
    ASSERT_TRUE(run.WaitForWalk());
    ASSERT_EQ(5, run.Rows(kPreviewList));
    // The row of b is unchecked with the space bar; c is deleted and d
    // renamed after the preview.
    const Lines rows = run.Column(kPreviewList, 0);
    const int rowOfB = static_cast<int>(std::find(rows.begin(), rows.end(), root / junk[1]) - rows.begin());
    run.ChooseRow(kPreviewList, rowOfB);
    SetFocus(nullptr);
    NMLVKEYDOWN key = {};
    key.hdr = {run.Control(kPreviewList), kPreviewList, static_cast<UINT>(LVN_KEYDOWN)};
    key.wVKey = VK_SPACE;
    SendMessageW(run.Window(), WM_NOTIFY, kPreviewList, reinterpret_cast<LPARAM>(&key));
    ASSERT_TRUE(DeleteFileW(Wide(root / junk[2]).c_str()));
    ASSERT_TRUE(MoveFileW(Wide(root / junk[3]).c_str(), Wide(root / ("d" + tag + ".txt")).c_str()));
    Lines asked;
    {
        ShellConfirmations user(IDYES);
        run.Press(kRecycleChecked);
        asked = user.Texts();
    }
    EXPECT_EQ(1u, asked.size()) << "one confirmation for all";
    for (const std::string& name : {junk[0], junk[4]}) {
        EXPECT_FALSE(Exists(root / name)) << name;
        EXPECT_TRUE(Exists(TrashFiles() + "\\" + name)) << name;
    }
    EXPECT_TRUE(Exists(root / junk[1])) << "unchecked";
    EXPECT_FALSE(Exists(TrashFiles() + "\\" + junk[1]));
    EXPECT_TRUE(Exists(root / ("d" + tag + ".txt"))) << "renamed: left";
    const std::string report = run.Text(kRecycleReport);
    EXPECT_NE(std::string::npos, report.find("Sent 2")) << report;
    EXPECT_NE(std::string::npos, report.find(junk[2])) << report;
    EXPECT_NE(std::string::npos, report.find(junk[3])) << report;
    EXPECT_EQ(3, run.Rows(kPreviewList)) << "the rows left: the unchecked one and the two that changed";
}

std::string Program() { return wyx::WindowsPath(WYX_SETTINGS_UNIX_PATH); }

// One CSV record's fields (RFC 4180).
std::vector<Lines> ParseCsv(const std::string& text) {
    std::vector<Lines> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (quoted) {
            if (c == '"' && k + 1 < text.size() && text[k + 1] == '"') {
                field += '"';
                ++k;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\r' && k + 1 < text.size() && text[k + 1] == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
            ++k;
        } else {
            field += c;
        }
    }
    if (rows.back().empty() && field.empty()) {
        rows.pop_back();
    }
    return rows;
}

TEST(SettingsCommandLine, CsvRoundTrips) {
    TempFolder root;
    std::map<std::string, size_t> sizes;
    MakeTree(root, kTrees[3], &sizes);
    MakeTree(root, kTrees[0], &sizes);
    JunkPatterns patterns;
    ReadJunkSettings(patterns);  // what the program reads: this prefix's own user
    std::vector<PreviewItem> items;
    ASSERT_EQ(PreviewOutcome::kDone, PreviewJunk(root.Path(), patterns, &items));
    const std::string csv = root / "list \xD0\x9F.csv";
    const ProgramRun run = RunProgram(Program(), {"/preview", root.Path(), "/csv", csv});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0u, run.exitCode) << run;
    std::string text;
    {
        HANDLE file = CreateFileW(Wide(csv).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        char buffer[65536];
        DWORD got = 0;
        ReadFile(file, buffer, sizeof buffer, &got, nullptr);
        CloseHandle(file);
        text.assign(buffer, got);
    }
    DeleteFileW(Wide(csv).c_str());
    std::vector<Lines> expected = {{"path", "kind", "size", "pattern"}};
    for (const PreviewItem& item : items) {
        expected.push_back({item.path, item.directory ? "directory" : "file", std::to_string(item.size), item.pattern});
    }
    EXPECT_EQ(expected, ParseCsv(text));
}

struct CommandCase {
    const char* what;
    Arguments arguments;  // "FOLDER" stands for the fixture's folder
    DWORD exitCode;
    const char* printed;  // a line the output (or the errors) hold
};

TEST(SettingsCommandLine, PrintsThePreviewAndEndsWithItsExitCode) {
    TempFolder root;
    std::map<std::string, size_t> sizes;
    MakeTree(root, kTrees[0], &sizes);
    const CommandCase cases[] = {
        {"the usage", {"/?"}, 0, "/preview FOLDER"},
        {"the preview", {"/preview", "FOLDER"}, 0, "7 items"},
        {"options in capitals", {"/PREVIEW", "FOLDER"}, 0, "directory\t"},
        {"a missing folder", {"/preview", "FOLDER\\missing"}, 1, "cannot be read"},
        {"a file for a folder", {"/preview", "FOLDER\\readme.txt"}, 1, "cannot be read"},
        {"an unknown option", {"/preview", "FOLDER", "/all"}, 2, "unknown option: /all"},
        {"no folder", {"/preview"}, 2, "needs a folder"},
        {"a CSV without a preview", {"/csv", "FOLDER\\x.csv"}, 2, "/csv goes with /preview"},
        {"the patterns", {"/patterns"}, 0, "Directories:\n"},
        {"the status", {"/Status"}, 0, sizeof(void*) == 8 ? "The 64-bit MakeDir class" : "The 32-bit MakeDir class"},
        {"the status with a folder", {"/status", "FOLDER"}, 2, "/status takes nothing after it"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.what);
        Arguments arguments;
        for (std::string argument : c.arguments) {
            if (argument.compare(0, 6, "FOLDER") == 0) {
                argument = root.Path() + argument.substr(6);
            }
            arguments.push_back(argument);
        }
        const ProgramRun run = RunProgram(Program(), arguments);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(c.exitCode, run.exitCode) << run;
        EXPECT_NE(std::string::npos, (run.out + run.err).find(c.printed)) << run;
    }
    // The patterns as the handler reads them, each list whole.
    JunkPatterns patterns;
    const JunkSettingsSource source = ReadJunkSettings(patterns);
    EXPECT_EQ(PatternsText(source, patterns), RunProgram(Program(), {"/patterns"}).out);
    // Every item a line, the path last: what the preview finds.
    std::vector<PreviewItem> items;
    PreviewJunk(root.Path(), patterns, &items);
    const ProgramRun run = RunProgram(Program(), {"/preview", root.Path()});
    for (const PreviewItem& item : items) {
        EXPECT_NE(std::string::npos, run.out.find("\t" + item.pattern + "\t" + item.path + "\n")) << run;
    }
}

}  // namespace
