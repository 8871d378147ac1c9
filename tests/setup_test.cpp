// The setup, run as an administrator or a deployment tool runs it, in a Wine
// prefix made fresh for this program (tests/fresh_prefix.sh) and of the
// program's own bitness: what it installs where, what it registers in each
// registry view, its Add/Remove Programs entry, the uninstall back to the
// fresh prefix, an install over an installed copy, DLLs held by a running
// program, and a run without administrator rights; two setups at once, a
// folder of another program's, DLLs gone before the uninstall.  Beside each
// DLL goes the settings program of its bitness, and the Start menu of all
// users gets a shortcut to the one of the Windows' bitness.  On 64-bit
// Windows 11 it registers the packages of Windows 11's menu through Windows
// PowerShell, which a stand-in plays here.  Every test starts and ends with
// nothing installed.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <future>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/wide_text.h"
#include "shell_kit/dialog_watch.h"
#include "support/changes.h"
#include "support/child_process.h"
#include "support/handler_classes.h"
#include "support/host_checks.h"
#include "support/registry_tree.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"

namespace {

// The test program has the bitness of its prefix: of the Windows it plays.
const bool kWindows64 = sizeof(void*) == 8;

const DWORD kRestartNeeded = 3010;
const DWORD kCancelled = 1602;
const DWORD kFailed = 1603;
const DWORD kAlreadyRunning = 1618;
const DWORD kNewerInstalled = 1638;
const DWORD kNotAdministrator = 740;

// "a.b.c.d" from the version block of a file.
std::string FileVersion(const std::string& path) {
    const std::wstring wide = Wide(path);
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeW(wide.c_str(), &ignored));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    if (block.empty() || !GetFileVersionInfoW(wide.c_str(), 0, static_cast<DWORD>(block.size()), block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &size)) {
        return "";
    }
    return std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
           "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
}

// The numbers of "a.b.c.d", to compare versions by.
std::vector<int> VersionNumbers(const std::string& version) {
    std::vector<int> numbers;
    for (std::string::size_type start = 0, dot; start <= version.size(); start = dot + 1) {
        dot = version.find('.', start);
        dot = dot == std::string::npos ? version.size() : dot;
        numbers.push_back(std::atoi(version.substr(start, dot - start).c_str()));
    }
    return numbers;
}

// The DLLs as built: this tree's own and, on 64-bit Windows, the 32-bit twin.
const std::string kBuilt64 = kWindows64 ? wyx::DllPath() : "";
const std::string kBuilt32 = kWindows64 ? wyx::WindowsPath(WYX_OTHER_DLL_UNIX_PATH) : wyx::DllPath();
const std::string kVersion = FileVersion(wyx::DllPath());
// The setup as tools/package.sh names it, and one that claims an older version.
const std::string kSetup = wyx::WindowsPath(WYX_INSTALLER_UNIX_DIR) + "\\wyxExtensions-" + kVersion + "-setup.exe";
const std::string kOlderSetup = wyx::WindowsPath(WYX_OLDER_SETUP_UNIX_PATH);
const std::string kOlderVersion = WYX_OLDER_VERSION;

const std::string kDll = "wyxExtensions.DLL";
const std::string kSettings = "wyxExtensions.exe";
const std::string kUninstaller = "uninstall.exe";
const std::string kMachine = kWindows64 ? "HKLM64" : "HKLM";
const std::string kUser = kWindows64 ? "HKCU64" : "HKCU";
const std::string kUninstallKeys = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::string kEntry = kMachine + kUninstallKeys + "\\wyxExtensions";
// The current user's key that registration creates and unregistration
// leaves (it removes "WYX Extensions" below it); the setup removes it when
// it made it.
const std::string kUserKey = kUser + "\\Software\\WYX";
// The held lock of a running setup or uninstaller.
const wchar_t kSetupLock[] = L"Global\\wyxExtensions Setup";

std::string ShellFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return Utf8(path);
}

// The Program Files folder of the Windows' own bitness, and the 32-bit one.
const std::string kProgramFiles = ShellFolder(CSIDL_PROGRAM_FILES);
const std::string kProgramFiles32 = kWindows64 ? ShellFolder(CSIDL_PROGRAM_FILESX86) : kProgramFiles;
const std::string kDefaultFolder = kProgramFiles + "\\wyxExtensions";
// The Start menu's shortcut to the settings program, for all users.
const std::string kShortcut = ShellFolder(CSIDL_COMMON_PROGRAMS) + "\\wyxExtensions settings.lnk";

// A file beside another one.
std::string Beside(const std::string& path, const std::string& name) {
    return path.substr(0, path.rfind('\\') + 1) + name;
}

// One DLL in place: its folder, the build it comes from, the classes root
// of its registry view.
struct InstalledDll {
    std::string folder;
    std::string built;
    std::string classes;
};

// Where the setup puts the DLLs for an install folder: the 64-bit DLL there
// and the 32-bit one in the same folder under the 32-bit Program Files
// folder, or in its subfolder x86 when it lies elsewhere; on 32-bit Windows
// the 32-bit DLL alone.  The DLL of the program's own bitness first.
std::vector<InstalledDll> Layout(const std::string& folder) {
    if (!kWindows64) {
        return {{folder, kBuilt32, "HKCR"}};
    }
    const std::string prefix = kProgramFiles + "\\";
    const std::string folder32 = lstrcmpiA(folder.substr(0, prefix.size()).c_str(), prefix.c_str()) == 0
                                     ? kProgramFiles32 + "\\" + folder.substr(prefix.size())
                                     : folder + "\\x86";
    return {{folder, kBuilt64, "HKCR64"}, {folder32, kBuilt32, "HKCR32"}};
}

// The files of Windows 11's packages that the setup puts into folder where
// they apply (in its package folder), as built; none elsewhere.
struct PackageFile {
    std::string path;
    std::string built;
};
std::vector<PackageFile> PackageFiles(const std::string& folder);

// ---- The machine as a picture: the registry and the file tree

// Both registry trees whole, HKLM (in the 64-bit view, which holds the
// 32-bit one below its Wow6432Node keys) and the current user's, as sorted
// lines.
std::vector<std::string> Registry() {
    std::vector<std::string> lines;
    for (const std::string& root : {kMachine, kUser}) {
        for (const std::string& line : LinesOf(KeyTreeText(root))) {
            lines.push_back(line);
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void AddTree(const std::wstring& folder, std::set<std::string>* paths) {
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
        return;
    }
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        const bool directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        paths->insert(Utf8(path) + (directory ? "\\\n" : "\n"));
        if (directory && (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            AddTree(path, paths);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// Every file and folder of drive C:, one line each (a folder's ends in "\").
std::set<std::string> FileTree() {
    std::set<std::string> paths;
    AddTree(L"C:", &paths);
    return paths;
}

std::vector<std::string> Sorted(const std::set<std::string>& lines) { return {lines.begin(), lines.end()}; }

struct Picture {
    std::vector<std::string> registry;
    std::set<std::string> files;
};

// The prefix as it was made, before this program installed anything.
const Picture& Fresh() {
    static const Picture fresh = {Registry(), FileTree()};
    return fresh;
}

// The fresh file tree with the files of an install into folder.
std::set<std::string> FilesInstalledIn(const std::string& folder) {
    std::set<std::string> files = Fresh().files;
    auto addFolder = [&files](const std::string& path) {
        for (std::string::size_type slash = path.find('\\', 3); slash != std::string::npos;
             slash = path.find('\\', slash + 1)) {
            files.insert(path.substr(0, slash) + "\\\n");
        }
        files.insert(path + "\\\n");
    };
    for (const InstalledDll& dll : Layout(folder)) {
        addFolder(dll.folder);
        files.insert(dll.folder + "\\" + kDll + "\n");
        files.insert(dll.folder + "\\" + kSettings + "\n");
    }
    for (const PackageFile& file : PackageFiles(folder)) {
        addFolder(file.path.substr(0, file.path.rfind('\\')));
        files.insert(file.path + "\n");
    }
    files.insert(folder + "\\" + kUninstaller + "\n");
    files.insert(kShortcut + "\n");
    return files;
}

// How the registry differs from the fresh prefix's; empty when it is as fresh.
std::string RegistryLeftBehind() { return Changes(Fresh().registry, Registry()); }

std::string FilesLeftBehind() { return Changes(Sorted(Fresh().files), Sorted(FileTree())); }

// The whole registry is slow to read (about 5 s in a 64-bit prefix): the
// tests read it where the registry is what they judge.
std::string LeftBehind() { return RegistryLeftBehind() + FilesLeftBehind(); }

// ---- Running things

ProgramRun RunToTheEnd(const std::string& commandLine, HANDLE token = nullptr) {
    const ProgramRun run = RunCommandLine(commandLine, {}, token);
    EXPECT_TRUE(run.finished) << commandLine << "\n" << run;
    return run;
}

DWORD Run(const std::string& commandLine, HANDLE token = nullptr) { return RunToTheEnd(commandLine, token).exitCode; }

std::string SetupCommand(const std::string& setup, const std::string& options) {
    return "\"" + setup + "\" " + options;
}

// The setup with its options, as an administrator's command prompt runs it.
DWORD RunSetup(const std::string& setup, const std::string& options = "/S", HANDLE token = nullptr) {
    return Run(SetupCommand(setup, options), token);
}

std::string Text(const RegistryValue& value) { return value.data.substr(0, value.data.find('\0')); }

// The named values of a key.
std::vector<RegistryValue> Values(const std::string& key) {
    const std::vector<RegistryNode> nodes = ReadKeyTree(key);
    return nodes.empty() ? std::vector<RegistryValue>() : nodes[0].values;
}

const RegistryValue* Find(const std::vector<RegistryValue>& values, const std::string& name) {
    for (const RegistryValue& value : values) {
        if (lstrcmpiA(value.name.c_str(), name.c_str()) == 0) {
            return &value;
        }
    }
    return nullptr;
}

std::string ValueText(const std::string& key, const std::string& name) {
    const std::vector<RegistryValue> values = Values(key);
    const RegistryValue* value = Find(values, name);
    return value == nullptr ? "" : Text(*value);
}

// Where the Windows build stands that the setup reads.
const std::string kCurrentVersion = kMachine + "\\Software\\Microsoft\\Windows NT\\CurrentVersion";

// The setup registers Windows 11's packages on 64-bit Windows whose registry
// reports build 22000 or later; their external location is the install
// folder's pkg, with the 64-bit DLL and settings program that they name.
std::vector<PackageFile> PackageFiles(const std::string& folder) {
    if (!kWindows64 || std::atoi(ValueText(kCurrentVersion, "CurrentBuildNumber").c_str()) < 22000) {
        return {};
    }
    return {{folder + "\\pkg\\" + kDll, kBuilt64}, {folder + "\\pkg\\" + kSettings, Beside(kBuilt64, kSettings)}};
}

// Checks every tenth of a second, up to tenths times, until done() holds.
bool WaitFor(const std::function<bool()>& done, int tenths) {
    for (int tries = 0; tries < tenths; ++tries) {
        if (done()) {
            return true;
        }
        Sleep(100);
    }
    return done();
}

bool WaitUntilGone(const std::string& path) {
    return WaitFor([&] { return !Exists(path); }, 100);
}

// Whether a setup or an uninstaller (or the copy that finishes an uninstall)
// holds the lock.
bool SetupRunning() {
    HANDLE lock = OpenMutexW(SYNCHRONIZE, FALSE, kSetupLock);
    if (lock == nullptr) {
        return false;
    }
    CloseHandle(lock);
    return true;
}

// Waits up to half a minute until no setup or uninstaller runs.
bool WaitUntilNoSetupRuns() {
    return WaitFor([] { return !SetupRunning(); }, 300);
}

// The folders that go with the uninstaller's own file, just after it ends:
// the outermost ones that the setup made (the install folder among them,
// unless it was there before).
std::vector<std::string> FoldersGoingLast() {
    std::vector<std::string> folders;
    for (const char* name : {"CreatedFolder", "CreatedFolder32"}) {
        const std::string folder = ValueText(kEntry, name);
        if (!folder.empty()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

// Runs an uninstall command; once it succeeded, waits for the copy of the
// uninstaller that deletes its file after it, and for the folders that go
// then (unless at a restart).
DWORD RunUninstaller(const std::string& command, HANDLE token = nullptr) {
    EXPECT_NE("", command);
    const std::vector<std::string> folders = FoldersGoingLast();
    const DWORD exitCode = Run(command, token);
    if (exitCode == 0) {
        EXPECT_TRUE(WaitUntilNoSetupRuns());
        for (const std::string& folder : folders) {
            EXPECT_TRUE(WaitUntilGone(folder)) << folder;
        }
    }
    return exitCode;
}

// The uninstall as a deployment tool runs it: the entry's quiet command.
DWORD Uninstall(HANDLE token = nullptr) { return RunUninstaller(ValueText(kEntry, "QuietUninstallString"), token); }

// What a restart of Windows does to the prefix: the file operations put off
// until then are carried out.
void Restart() {
    const ProgramRun run = RunProgram("C:\\windows\\system32\\wineboot.exe", {"-r"});
    ASSERT_TRUE(run.finished) << run;
}

const char kPendingOperations[] = "\\System\\CurrentControlSet\\Control\\Session Manager";

// ---- What the setup put in place

std::string GuidText(REFGUID guid) {
    wchar_t wide[40] = {};
    StringFromGUID2(guid, wide, 40);
    return Utf8(wide);
}

std::string LongPath(const std::string& path) {
    wchar_t buffer[MAX_PATH] = {};
    return GetLongPathNameW(Wide(path).c_str(), buffer, MAX_PATH) != 0 ? Utf8(buffer) : path;
}

// The bytes of a file; empty when it cannot be read.
std::string Contents(const std::string& path) {
    std::string bytes;
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        char buffer[65536];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
            bytes.append(buffer, read);
        }
        CloseHandle(file);
    }
    return bytes;
}

// The program that the shortcut file link starts, "" when it is no
// shortcut.
std::string ShortcutTarget(const std::string& link) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string target;
    IShellLinkW* shellLink = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&shellLink)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            wchar_t path[MAX_PATH] = {};
            if (SUCCEEDED(file->Load(Wide(link).c_str(), STGM_READ)) &&
                SUCCEEDED(shellLink->GetPath(path, MAX_PATH, nullptr, 0))) {
                target = Utf8(path);
            }
            file->Release();
        }
        shellLink->Release();
    }
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return target;
}

// Each DLL of the install in folder is there, as built, with the settings
// program of its bitness, and serves the four classes in its registry view;
// the shortcut starts the settings program of the Windows' bitness.
void ExpectInstalledIn(const std::string& folder) {
    EXPECT_EQ(folder + "\\" + kSettings, ShortcutTarget(kShortcut)) << kShortcut;
    for (const InstalledDll& dll : Layout(folder)) {
        SCOPED_TRACE(dll.folder);
        const std::string path = dll.folder + "\\" + kDll;
        const std::string installed = Contents(path);
        EXPECT_FALSE(installed.empty()) << path;
        EXPECT_TRUE(installed == Contents(dll.built)) << path << " is not " << dll.built;
        const std::string settings = dll.folder + "\\" + kSettings;
        const std::string builtSettings = Beside(dll.built, kSettings);
        EXPECT_FALSE(Contents(settings).empty()) << settings;
        EXPECT_TRUE(Contents(settings) == Contents(builtSettings)) << settings << " is not " << builtSettings;
        EXPECT_EQ(kVersion, FileVersion(settings)) << "the DLL's version";
        for (const HandlerClass& handler : kHandlerClasses) {
            const std::string server =
                ValueText(dll.classes + "\\CLSID\\" + GuidText(*handler.clsid) + "\\InprocServer32", "");
            EXPECT_EQ(0, lstrcmpiA(LongPath(server).c_str(), path.c_str())) << server << " serves " << handler.name;
        }
    }
    for (const PackageFile& file : PackageFiles(folder)) {
        EXPECT_FALSE(Contents(file.path).empty()) << file.path;
        EXPECT_TRUE(Contents(file.path) == Contents(file.built)) << file.path << " is not " << file.built;
    }
}

// The entries of Add/Remove Programs (in both views) named wyxExtensions.
int Entries() {
    int entries = 0;
    for (const std::string& view : kWindows64 ? std::vector<std::string>{"HKLM64", "HKLM32"}
                                              : std::vector<std::string>{"HKLM"}) {
        for (const RegistryNode& node : ReadKeyTree(view + kUninstallKeys)) {
            const RegistryValue* name = Find(node.values, "DisplayName");
            entries += name != nullptr && Text(*name).find("wyxExtensions") != std::string::npos;
        }
    }
    return entries;
}

// The Add/Remove Programs entry of an install into folder of version.
void ExpectEntry(const std::string& folder, const std::string& version) {
    const std::vector<RegistryValue> values = Values(kEntry);
    ASSERT_FALSE(values.empty()) << kEntry;
    EXPECT_EQ(1, Entries());
    auto text = [&values](const char* name) {
        const RegistryValue* value = Find(values, name);
        EXPECT_TRUE(value != nullptr && value->type == REG_SZ) << name;
        return value != nullptr ? Text(*value) : "";
    };
    auto number = [&values](const char* name) {
        const RegistryValue* value = Find(values, name);
        EXPECT_TRUE(value != nullptr && value->type == REG_DWORD && value->data.size() == 4) << name;
        return value != nullptr && value->data.size() == 4 ? *reinterpret_cast<const DWORD*>(value->data.data())
                                                            : 0xFFFFFFFFu;
    };
    EXPECT_EQ("wyxExtensions", text("DisplayName"));
    EXPECT_EQ(version, text("DisplayVersion"));
    EXPECT_EQ("WYX", text("Publisher"));
    EXPECT_EQ(folder, text("InstallLocation"));
    // The DLL's own icon.
    const std::string icon = text("DisplayIcon");
    EXPECT_EQ(folder + "\\" + kDll + ",0", icon);
    HICON large = nullptr;
    EXPECT_EQ(1u, ExtractIconExW(Wide(icon.substr(0, icon.rfind(','))).c_str(), 0, &large, nullptr, 1)) << icon;
    if (large != nullptr) {
        DestroyIcon(large);
    }
    // Both commands start the uninstaller beside the DLL; the quiet one is
    // the same, silent.
    const std::string uninstaller = "\"" + folder + "\\" + kUninstaller + "\"";
    const std::string command = text("UninstallString");
    const std::string quiet = text("QuietUninstallString");
    EXPECT_EQ(0u, command.find(uninstaller)) << command;
    EXPECT_EQ(uninstaller + " /S" + command.substr(uninstaller.size()), quiet);
    // The size of the files in kilobytes.
    std::vector<std::string> files = {folder + "\\" + kUninstaller};
    for (const InstalledDll& dll : Layout(folder)) {
        files.push_back(dll.folder + "\\" + kDll);
        files.push_back(dll.folder + "\\" + kSettings);
    }
    for (const PackageFile& file : PackageFiles(folder)) {
        files.push_back(file.path);
    }
    double bytes = 0;
    for (const std::string& file : files) {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        EXPECT_TRUE(GetFileAttributesExW(Wide(file).c_str(), GetFileExInfoStandard, &data)) << file;
        bytes += data.nFileSizeLow;
    }
    EXPECT_NEAR(bytes / 1024, number("EstimatedSize"), 3);
    EXPECT_EQ(1u, number("NoModify"));
    EXPECT_EQ(1u, number("NoRepair"));
}

// The menus of every kind of item through the host of each DLL of an
// install, each host running one command as well.
void ExpectMenusAndACommand(const std::string& folder) {
    RemovedKey mp3("HKCR\\.mp3");
    WriteText("HKCR\\.mp3", "", "Winamp.File");
    const char* commands[] = {"Remove Junk!", "De3Dodazi/Rock"};
    int index = 0;
    for (const InstalledDll& dll : Layout(folder)) {
        const std::string host = HostBeside(dll.built);
        SCOPED_TRACE(host);
        for (const MenuKind& kind : kMenuKinds) {
            SCOPED_TRACE(kind.name);
            TempFolder items;
            ExpectMenuItems(RunProgram(host, kind.make(items)), kind);
        }
        for (const HostCommand& command : kHostCommands) {
            if (command.item == std::string(commands[index])) {
                ExpectCommandDone(host, command);
            }
        }
        ++index;
    }
    DeleteKeyTree("HKCR\\.mp3");  // mp3 then puts back what was there
}

// A file's identity: its volume and its index there.
std::string FileId(const std::string& path) {
    HANDLE file = CreateFileW(Wide(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool read = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
    return read ? std::to_string(information.dwVolumeSerialNumber) + ":" +
                      std::to_string(information.nFileIndexHigh) + ":" + std::to_string(information.nFileIndexLow)
                : "";
}

// ---- The setup's pages, as a person goes through them

const std::string kSetupCaption = "wyxExtensions " + kVersion + " Setup";
const std::string kUninstallCaption = "wyxExtensions " + kVersion + " Uninstall";
const int kNextButton = 1;    // Next, Install, Uninstall or Finish, as the page goes
const int kCancelButton = 2;
const int kPagePlace = 1018;  // where the window shows its page
const int kFolderField = 1019;  // the directory page's folder

// A program of its own, as Explorer starts it; its exit code once it ends.
std::future<DWORD> Start(const std::string& commandLine) {
    return std::async(std::launch::async, [commandLine] { return Run(commandLine); });
}

struct Search {
    std::string caption;
    bool messageBox;  // else the setup's window, which holds the page
    HWND found;
};

BOOL CALLBACK Visit(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<Search*>(search);
    char className[32] = {};
    GetClassNameA(window, className, sizeof className);
    if (lstrcmpA(className, "#32770") == 0 && IsWindowVisible(window) &&
        Caption(window).compare(0, s->caption.size(), s->caption) == 0 &&
        (GetDlgItem(window, kPagePlace) == nullptr) == s->messageBox) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

// Waits up to half a minute for the window of the other process, or for a
// message box over it, whose caption begins with caption (the window's adds
// its page's).
HWND WaitForWindow(const std::string& caption, bool messageBox) {
    Search search = {caption, messageBox, nullptr};
    const auto found = [&] {
        EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    };
    if (!WaitFor(found, 300)) {
        return nullptr;
    }
    Settle(search.found);
    return search.found;
}

// Waits until the window shows the page whose next button reads text ("&Install").
bool WaitForPage(HWND window, const std::string& text) {
    HWND next = GetDlgItem(window, kNextButton);
    if (!WaitFor([&] { return WindowText(next) == text && IsWindowEnabled(next); }, 300)) {
        return false;
    }
    Settle(window);
    return true;
}

// The page that the window shows: a dialog inside it.
HWND Page(HWND window) { return FindWindowExA(window, nullptr, "#32770", nullptr); }

std::string PageText(HWND window) {
    std::string text;
    for (const std::string& line : StaticTexts(Page(window))) {
        text += line + "\n";
    }
    return text;
}

// This process's token without the rights of the Administrators group.
class UserToken {
public:
    UserToken() {
        HANDLE own = nullptr;
        SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
        PSID administrators = nullptr;
        if (OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own) &&
            AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0,
                                     0, 0, 0, &administrators)) {
            SID_AND_ATTRIBUTES disabled = {administrators, 0};
            CreateRestrictedToken(own, 0, 1, &disabled, 0, nullptr, 0, nullptr, &token_);
        }
        if (administrators != nullptr) {
            FreeSid(administrators);
        }
        if (own != nullptr) {
            CloseHandle(own);
        }
    }
    ~UserToken() {
        if (token_ != nullptr) {
            CloseHandle(token_);
        }
    }
    UserToken(const UserToken&) = delete;
    UserToken& operator=(const UserToken&) = delete;
    HANDLE Get() const { return token_; }

private:
    HANDLE token_ = nullptr;
};

class Setup : public testing::Test {
protected:
    void SetUp() override {
        Fresh();
        ASSERT_NE("", kVersion);
        ASSERT_TRUE(Exists(kSetup)) << kSetup;
        ASSERT_FALSE(KeyExists(kEntry)) << "installed before the test";
    }
    void TearDown() override {
        if (KeyExists(kEntry)) {
            Uninstall();
        }
    }
};

TEST_F(Setup, SilentInstallPutsEachDllInItsFolderRegisteredInItsViewAndSilentUninstallLeavesThePrefixAsFresh) {
    ASSERT_EQ(0u, RunSetup(kSetup));
    EXPECT_EQ("", Changes(Sorted(FilesInstalledIn(kDefaultFolder)), Sorted(FileTree())));
    ExpectInstalledIn(kDefaultFolder);
    ExpectEntry(kDefaultFolder, kVersion);
    if (kWindows64) {
        EXPECT_FALSE(KeyExists("HKLM32" + kUninstallKeys + "\\wyxExtensions")) << "one entry, in the 64-bit view";
    }
    ExpectMenusAndACommand(kDefaultFolder);

    // The keys that registration created and unregistration left go too.
    EXPECT_EQ(0u, Uninstall());
    EXPECT_FALSE(Exists(kShortcut));
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, InstallingAgainOrANewerVersionKeepsOneEntryAndOneRegisteredCopyPerBitness) {
    ASSERT_LT(VersionNumbers(kOlderVersion), VersionNumbers(kVersion));
    const std::string elsewhere = "C:\\Wyx Tools\\Extensions";
    struct Step {
        const char* what;
        std::string setup, options, folder, version;
    };
    const Step steps[] = {
        {"the older version", kOlderSetup, "/S", kDefaultFolder, kOlderVersion},
        {"the newer version over it", kSetup, "/S", kDefaultFolder, kVersion},
        {"the same version again", kSetup, "/S", kDefaultFolder, kVersion},
        {"the same version into another folder", kSetup, "/S /D=" + elsewhere, elsewhere, kVersion},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(0u, RunSetup(step.setup, step.options));
        EXPECT_EQ("", Changes(Sorted(FilesInstalledIn(step.folder)), Sorted(FileTree())));
        ExpectInstalledIn(step.folder);
        ExpectEntry(step.folder, step.version);
    }

    {
        SCOPED_TRACE("the older version over the newer one");
        EXPECT_EQ(kNewerInstalled, RunSetup(kOlderSetup));
        EXPECT_EQ("", Changes(Sorted(FilesInstalledIn(elsewhere)), Sorted(FileTree())));
        ExpectInstalledIn(elsewhere);
        ExpectEntry(elsewhere, kVersion);
    }

    // The folders that the setup made for C:\Wyx Tools\Extensions go too.
    EXPECT_EQ(0u, Uninstall());
    EXPECT_EQ("", FilesLeftBehind());
    EXPECT_FALSE(KeyExists(kEntry));
}

// A program started from its file, which it holds while it runs; ended with
// the object.
class RunningProgram {
public:
    explicit RunningProgram(const std::string& path) {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        std::wstring commandLine = L"\"" + Wide(path) + L"\"";
        if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &process_)) {
            WaitForInputIdle(process_.hProcess, 10000);
        }
    }
    ~RunningProgram() {
        if (process_.hProcess != nullptr) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hThread);
            CloseHandle(process_.hProcess);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;
    bool Started() const { return process_.hProcess != nullptr; }

private:
    PROCESS_INFORMATION process_ = {};
};

TEST_F(Setup, ADllHeldByARunningProgramIsRenamedAsideAndDeletedAtTheNextRestart) {
    ASSERT_EQ(0u, RunSetup(kOlderSetup));
    // This process plays Explorer: it holds the DLL of its bitness.
    const std::string held = kDefaultFolder + "\\" + kDll;
    const std::string old = FileId(held);
    HMODULE module = LoadLibraryW(Wide(held).c_str());
    ASSERT_NE(nullptr, module);
    {
        SCOPED_TRACE("an upgrade");
        EXPECT_EQ(kRestartNeeded, RunSetup(kSetup));
        EXPECT_NE(old, FileId(held)) << "a new file in its place";
        ExpectInstalledIn(kDefaultFolder);
        ExpectEntry(kDefaultFolder, kVersion);
        const std::string aside = Changes(Sorted(FilesInstalledIn(kDefaultFolder)), Sorted(FileTree()));
        EXPECT_EQ(0u, aside.find("+" + kDefaultFolder + "\\")) << aside;
        EXPECT_EQ(1, std::count(aside.begin(), aside.end(), '\n')) << aside;
        FreeLibrary(module);
        Restart();
        EXPECT_EQ("", Changes(Sorted(FilesInstalledIn(kDefaultFolder)), Sorted(FileTree())));
        EXPECT_EQ("", ValueText(kMachine + kPendingOperations, "PendingFileRenameOperations"));
    }
    {
        SCOPED_TRACE("an uninstall, the settings program open too");
        module = LoadLibraryW(Wide(held).c_str());
        ASSERT_NE(nullptr, module);
        const std::string settings = kDefaultFolder + "\\" + kSettings;
        {
            const RunningProgram open(settings);
            ASSERT_TRUE(open.Started()) << settings;
            EXPECT_EQ(kRestartNeeded, Uninstall());
        }
        EXPECT_FALSE(Exists(held));
        EXPECT_FALSE(Exists(settings));
        EXPECT_FALSE(Exists(kShortcut));
        for (const InstalledDll& dll : Layout(kDefaultFolder)) {
            for (const HandlerClass& handler : kHandlerClasses) {
                EXPECT_FALSE(KeyExists(dll.classes + "\\CLSID\\" + GuidText(*handler.clsid))) << handler.name;
            }
        }
        EXPECT_FALSE(KeyExists(kEntry));
        FreeLibrary(module);
        Restart();
        EXPECT_EQ("", LeftBehind());
    }
}

// A folder whose longest path of a DLL has length characters: the 32-bit
// DLL's in its subfolder x86 on 64-bit Windows, else the DLL's in it.
std::string FolderWithLongestDllPath(std::string::size_type length) {
    const std::string::size_type below = (kWindows64 ? std::string("\\x86") : std::string()).size() + 1 + kDll.size();
    std::string folder = "C:\\wyx";
    while (folder.size() + below < length) {
        // Names of at most 100 characters: a folder's name has at most 255.
        const std::string::size_type name = std::min<std::string::size_type>(100, length - below - folder.size() - 1);
        folder += "\\" + std::string(name, 'w');
    }
    return folder;
}

TEST_F(Setup, ASilentSetupToAFolderThatCannotBeUsedFailsInsteadOfInstallingElsewhereAndSaysWhy) {
    const std::string notAFolder = "C:\\wyx-a-file";
    HANDLE file = CreateFileW(Wide(notAFolder).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    const std::string tooLong = FolderWithLongestDllPath(260);
    struct Case {
        std::string options, why;
    };
    const Case cases[] = {
        {"/S /D=Q:\\wyxExtensions", "its drive Q: is missing"},
        {"/S /D=" + notAFolder + "\\wyxExtensions", notAFolder + " is a file, not a folder"},
        {"/S \"/D=C:\\Wyx Tools\\Extensions\"", "/D= stands in quotes"},
        {"/S /D=C:\\", "it is the root of a drive"},
        {"/S /D=wyx", "it is not a full path"},
        {"/S /D=..\\wyx", "it is not a full path"},
        {"/S /D=C:/Wyx Tools/Extensions", "it holds a forward slash"},
        {"/S /D=" + tooLong, "it is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const ProgramRun run = RunToTheEnd(SetupCommand(kSetup, c.options));
        EXPECT_EQ(kFailed, run.exitCode);
        EXPECT_NE(std::string::npos, run.err.find("cannot be used: " + c.why)) << run.err;
        EXPECT_FALSE(KeyExists(kEntry));
        EXPECT_FALSE(Exists(kDefaultFolder)) << "installed elsewhere";
    }
    DeleteFileW(Wide(notAFolder).c_str());
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, AFolderWhoseLongestDllPathHas259CharactersServes) {
    const std::string folder = FolderWithLongestDllPath(259);
    ASSERT_EQ(0u, RunSetup(kSetup, "/S /D=" + folder));
    ExpectInstalledIn(folder);
    EXPECT_EQ(0u, Uninstall());
    EXPECT_EQ("", FilesLeftBehind());
}

TEST_F(Setup, ADllThatCannotBeRegisteredFailsTheSetupAndLeavesNothingInPlace) {
    // A volatile key where registration makes a lasting one below it: the
    // registry refuses that key, and the DLL its registration.
    // Made anew: the fresh prefix has no such key, but an uninstall leaves it
    // by design.
    const std::string blocked = kMachine + "\\Software\\Classes\\Directory";
    DeleteKeyTree(blocked);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, L"Directory", 0, nullptr, REG_OPTION_VOLATILE,
                                             KEY_ALL_ACCESS, nullptr, &key, nullptr));
    RegCloseKey(key);
    EXPECT_EQ(kFailed, RunSetup(kSetup));
    EXPECT_FALSE(KeyExists(kEntry));
    DeleteKeyTree(blocked);
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, InteractivelyThePagesInstallIntoTheChosenFolderAndTheUninstallerRemovesIt) {
    std::future<DWORD> setup = Start("\"" + kSetup + "\"");
    HWND window = WaitForWindow(kSetupCaption, false);
    ASSERT_NE(nullptr, window) << "the setup's window";
    ASSERT_TRUE(WaitForPage(window, "&Install"));
    HWND folderField = GetDlgItem(Page(window), kFolderField);
    EXPECT_EQ(kDefaultFolder, WindowText(folderField)) << "the folder it proposes";
    const std::string elsewhere = "C:\\Wyx Tools\\Extensions";
    SetWindowTextW(folderField, Wide(elsewhere).c_str());
    PressButton(window, kNextButton);
    ASSERT_TRUE(WaitForPage(window, "&Finish"));
    EXPECT_NE(std::string::npos, PageText(window).find("adds its commands to the shortcut menus")) << PageText(window);
    PressButton(window, kNextButton);
    ASSERT_EQ(0u, setup.get());
    ExpectInstalledIn(elsewhere);
    ExpectEntry(elsewhere, kVersion);

    std::future<DWORD> uninstaller =
        std::async(std::launch::async, RunUninstaller, ValueText(kEntry, "UninstallString"), nullptr);
    window = WaitForWindow(kUninstallCaption, false);
    ASSERT_NE(nullptr, window) << "the uninstaller's window";
    ASSERT_TRUE(WaitForPage(window, "&Uninstall"));
    PressButton(window, kNextButton);
    ASSERT_TRUE(WaitForPage(window, "&Finish"));
    PressButton(window, kNextButton);
    ASSERT_EQ(0u, uninstaller.get());
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, InteractivelyAFolderThatCannotBeUsedIsSaidAndCancellingChangesNothing) {
    std::future<DWORD> setup = Start("\"" + kSetup + "\" /D=Q:\\wyxExtensions");
    HWND box = WaitForWindow(kSetupCaption, true);
    ASSERT_NE(nullptr, box) << "the message about the folder";
    const std::vector<std::string> texts = StaticTexts(box);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(0u, texts.back().find("The folder Q:\\wyxExtensions cannot be used")) << texts.back();
    PressButton(box, IDOK);

    HWND window = WaitForWindow(kSetupCaption, false);
    ASSERT_NE(nullptr, window) << "the setup's window";
    ASSERT_TRUE(WaitForPage(window, "&Install"));
    EXPECT_EQ(kDefaultFolder, WindowText(GetDlgItem(Page(window), kFolderField)))
        << "the folder it proposes instead";
    PressButton(window, kCancelButton);
    box = WaitForWindow(kSetupCaption, true);
    ASSERT_NE(nullptr, box) << "the question whether to quit";
    PressButton(box, IDYES);
    EXPECT_EQ(kCancelled, setup.get());
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, WithoutAdministratorRightsNeitherTheSetupNorTheUninstallerRuns) {
    const UserToken user;
    ASSERT_NE(nullptr, user.Get());
    EXPECT_EQ(kNotAdministrator, RunSetup(kSetup, "/S", user.Get()));
    EXPECT_EQ("", LeftBehind());

    ASSERT_EQ(0u, RunSetup(kSetup));
    EXPECT_EQ(kNotAdministrator, Uninstall(user.Get()));
    ExpectInstalledIn(kDefaultFolder);
    ExpectEntry(kDefaultFolder, kVersion);
}

// The class keys of every DLL of an install, in its view.
int ClassKeys(const std::string& folder) {
    int keys = 0;
    for (const InstalledDll& dll : Layout(folder)) {
        for (const HandlerClass& handler : kHandlerClasses) {
            keys += KeyExists(dll.classes + "\\CLSID\\" + GuidText(*handler.clsid));
        }
    }
    return keys;
}

// The end of two runs at once: one clean install, or nothing installed.
void ExpectOneInstallOrNone() {
    EXPECT_TRUE(WaitUntilNoSetupRuns()) << "still running";
    if (!KeyExists(kEntry)) {
        EXPECT_EQ(0, ClassKeys(kDefaultFolder)) << "registered without an entry";
        EXPECT_EQ("", FilesLeftBehind());
        return;
    }
    EXPECT_EQ("", Changes(Sorted(FilesInstalledIn(kDefaultFolder)), Sorted(FileTree())));
    ExpectInstalledIn(kDefaultFolder);
    ExpectEntry(kDefaultFolder, kVersion);
}

TEST_F(Setup, OfTwoSetupsOrASetupAndTheUninstallerAtOnceTheLaterRefusesAndTheFirstEndsCleanly) {
    // Each round takes about 3 s under Wine.
    const int kRounds = 20;
    const std::string uninstall = "\"" + kDefaultFolder + "\\" + kUninstaller + "\" /S _?=" + kDefaultFolder;
    int refused = 0;
    bool saidWhy = false;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Two setups (over what the round before left), then the
        // uninstaller of an installed copy beside a setup; each of the two
        // started first in every other round.
        const std::string pairs[2][2] = {{SetupCommand(kSetup, "/S"), SetupCommand(kSetup, "/S")},
                                         {uninstall, SetupCommand(kSetup, "/S")}};
        for (const auto& pair : pairs) {
            if (pair[0] == uninstall && !KeyExists(kEntry)) {
                ASSERT_EQ(0u, RunSetup(kSetup));
            }
            const std::string& first = pair[round % 2];
            const std::string& second = pair[1 - round % 2];
            std::future<ProgramRun> one = std::async(std::launch::async, RunToTheEnd, first, nullptr);
            std::future<ProgramRun> other = std::async(std::launch::async, RunToTheEnd, second, nullptr);
            const ProgramRun runs[] = {one.get(), other.get()};
            int done = 0;
            for (const ProgramRun& run : runs) {
                EXPECT_TRUE(run.exitCode == 0 || run.exitCode == kAlreadyRunning) << run;
                done += run.exitCode == 0;
                if (run.exitCode == kAlreadyRunning) {
                    ++refused;
                    saidWhy = saidWhy || run.err.find("Another setup or uninstall of wyxExtensions is running") !=
                                             std::string::npos;
                }
            }
            EXPECT_LE(1, done);
            ExpectOneInstallOrNone();
            if (HasFailure()) {
                return;
            }
        }
    }
    EXPECT_LT(0, refused) << "never at once";
    EXPECT_TRUE(saidWhy);
    if (KeyExists(kEntry)) {
        EXPECT_EQ(0u, Uninstall());
    }
    EXPECT_EQ("", LeftBehind());
}

// Takes each temporary name of the setup's kind ("ns*.tmp") in the temporary
// folder that the setups share with this program, the moment it is freed, as
// another setup or uninstaller that asks for a temporary file at that moment
// is handed it (the platform names them after the clock); gives them back
// when it goes.
class TemporaryNameTaker {
public:
    TemporaryNameTaker() {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        folder_ = folder;
        directory_ = CreateFileW(folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        changed_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, directory_) << Utf8(folder_);
        if (directory_ != INVALID_HANDLE_VALUE) {
            Watch();
            taking_ = std::thread([this] { Take(); });
        }
    }
    TemporaryNameTaker(const TemporaryNameTaker&) = delete;
    TemporaryNameTaker& operator=(const TemporaryNameTaker&) = delete;
    ~TemporaryNameTaker() {
        Stop();
        for (const std::wstring& path : taken_) {
            DeleteFileW(path.c_str());
        }
        if (directory_ != INVALID_HANDLE_VALUE) {
            CloseHandle(directory_);
        }
        CloseHandle(changed_);
        CloseHandle(stop_);
    }
    // Stops taking; how many names it took.
    size_t Stop() {
        SetEvent(stop_);
        if (taking_.joinable()) {
            taking_.join();
        }
        return taken_.size();
    }

private:
    bool Watch() {
        ResetEvent(changed_);
        watch_ = OVERLAPPED{};
        watch_.hEvent = changed_;
        return ReadDirectoryChangesW(directory_, changes_, sizeof changes_, FALSE,
                                     FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, &watch_,
                                     nullptr) != FALSE;
    }
    void Take() {
        const HANDLE events[] = {stop_, changed_};
        while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            DWORD size = 0;
            if (!GetOverlappedResult(directory_, &watch_, &size, FALSE)) {
                break;
            }
            for (DWORD offset = 0; size != 0;) {
                const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(
                    reinterpret_cast<const unsigned char*>(changes_) + offset);
                const std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
                if (change->Action == FILE_ACTION_REMOVED && name.size() > 6 && name.compare(0, 2, L"ns") == 0 &&
                    name.compare(name.size() - 4, 4, L".tmp") == 0) {
                    const std::wstring path = folder_ + name;
                    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
                    if (file != INVALID_HANDLE_VALUE) {
                        CloseHandle(file);
                        taken_.push_back(path);
                    }
                }
                if (change->NextEntryOffset == 0) {
                    break;
                }
                offset += change->NextEntryOffset;
            }
            if (!Watch()) {
                break;
            }
        }
        CancelIo(directory_);
    }

    std::wstring folder_;
    HANDLE directory_ = INVALID_HANDLE_VALUE;
    HANDLE changed_ = nullptr;
    HANDLE stop_ = nullptr;
    OVERLAPPED watch_ = {};
    DWORD changes_[4096] = {};
    std::vector<std::wstring> taken_;
    std::thread taking_;
};

TEST_F(Setup, ASetupAndItsUninstallerEndWellWhileAnotherProgramIsHandedEachTemporaryNameTheyFree) {
    {
        TemporaryNameTaker taker;
        // An install, then installs over it.
        for (int round = 0; round < 5; ++round) {
            SCOPED_TRACE("setup " + std::to_string(round));
            ASSERT_EQ(0u, RunSetup(kSetup));
        }
        ExpectInstalledIn(kDefaultFolder);
        ExpectEntry(kDefaultFolder, kVersion);
        EXPECT_EQ(0u, Uninstall());
        EXPECT_TRUE(WaitUntilNoSetupRuns());
        EXPECT_LT(0u, taker.Stop()) << "no name was freed";
    }
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, AReinstallAfterAnUninstallWithAHeldDllSurvivesTheRestartAndUninstalls) {
    ASSERT_EQ(0u, RunSetup(kSetup));
    const std::string held = kDefaultFolder + "\\" + kDll;
    HMODULE module = LoadLibraryW(Wide(held).c_str());
    ASSERT_NE(nullptr, module);
    EXPECT_EQ(kRestartNeeded, Uninstall());
    // Its own work needs no restart: the held DLL waits under another name.
    EXPECT_EQ(0u, RunSetup(kSetup));
    FreeLibrary(module);
    Restart();
    EXPECT_EQ("", Changes(Sorted(FilesInstalledIn(kDefaultFolder)), Sorted(FileTree())));
    ExpectInstalledIn(kDefaultFolder);
    ExpectEntry(kDefaultFolder, kVersion);
    EXPECT_EQ(0u, Uninstall());
    EXPECT_EQ("", LeftBehind());
}

// A file of the test's own, with its text.
void WriteTestFile(const std::string& path, const std::string& text) {
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

TEST_F(Setup, ASetupNeitherOverwritesNorDeletesWhatItDidNotPutInPlace) {
    const std::string folder = "C:\\Tools";
    const std::string otherUninstaller = folder + "\\" + kUninstaller;
    const std::string usersFile = folder + "\\notes.txt";
    struct Case {
        const char* what;
        std::vector<std::string> files;  // in folder, before the setup
        bool refused;
    };
    const Case cases[] = {
        {"an empty folder", {}, false},
        {"a folder with a file of the user's", {usersFile}, false},
        {"a folder with another program's uninstaller", {otherUninstaller, usersFile}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
        for (const std::string& file : c.files) {
            WriteTestFile(file, "not wyxExtensions's: " + file);
        }
        const std::set<std::string> before = FileTree();
        const ProgramRun run = RunToTheEnd(SetupCommand(kSetup, "/S /D=" + folder));
        if (c.refused) {
            EXPECT_EQ(kFailed, run.exitCode);
            EXPECT_NE(std::string::npos, run.err.find("it holds the uninstaller of another program")) << run.err;
            EXPECT_FALSE(KeyExists(kEntry));
        } else {
            EXPECT_EQ(0u, run.exitCode) << run;
            ExpectInstalledIn(folder);
            EXPECT_EQ(0u, Uninstall());
        }
        EXPECT_EQ("", Changes(Sorted(before), Sorted(FileTree())));
        for (const std::string& file : c.files) {
            EXPECT_EQ("not wyxExtensions's: " + file, Contents(file));
            DeleteFileW(Wide(file).c_str());
        }
        EXPECT_TRUE(RemoveDirectoryW(Wide(folder).c_str()));
    }
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, InteractivelyAFolderWithAnotherProgramsUninstallerIsSaidAndTheFolderPageShownAgain) {
    const std::string folder = "C:\\Tools";
    const std::string otherUninstaller = folder + "\\" + kUninstaller;
    ASSERT_TRUE(CreateDirectoryW(Wide(folder).c_str(), nullptr));
    WriteTestFile(otherUninstaller, "another program's");
    std::future<DWORD> setup = Start(SetupCommand(kSetup, "/D=" + folder));
    HWND window = WaitForWindow(kSetupCaption, false);
    ASSERT_NE(nullptr, window) << "the setup's window";
    ASSERT_TRUE(WaitForPage(window, "&Install"));
    PressButton(window, kNextButton);
    HWND box = WaitForWindow(kSetupCaption, true);
    ASSERT_NE(nullptr, box) << "the message about the folder";
    const std::vector<std::string> texts = StaticTexts(box);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(std::string::npos, texts.back().find("holds the uninstaller of another program")) << texts.back();
    PressButton(box, IDOK);
    ASSERT_TRUE(WaitForPage(window, "&Install"));
    EXPECT_EQ(folder, WindowText(GetDlgItem(Page(window), kFolderField)));
    PressButton(window, kCancelButton);
    box = WaitForWindow(kSetupCaption, true);
    ASSERT_NE(nullptr, box) << "the question whether to quit";
    PressButton(box, IDYES);
    EXPECT_EQ(kCancelled, setup.get());
    EXPECT_EQ("another program's", Contents(otherUninstaller));
    DeleteFileW(Wide(otherUninstaller).c_str());
    RemoveDirectoryW(Wide(folder).c_str());
    EXPECT_EQ("", FilesLeftBehind());
}

TEST_F(Setup, AnUninstallRemovesTheRegistrationOfADllThatIsGoneOrIsNoLongerOne) {
    struct Case {
        const char* what;
        std::vector<std::string> gone, broken;  // the DLLs of the bitnesses named
    };
    const std::vector<Case> cases =
        kWindows64 ? std::vector<Case>{{"the 32-bit DLL gone", {"HKCR32"}, {}},
                                       {"the 64-bit DLL gone", {"HKCR64"}, {}},
                                       {"the 64-bit DLL no DLL", {}, {"HKCR64"}}}
                   : std::vector<Case>{{"the DLL gone", {"HKCR"}, {}}, {"the DLL no DLL", {}, {"HKCR"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0u, RunSetup(kSetup));
        for (const InstalledDll& dll : Layout(kDefaultFolder)) {
            const std::string path = dll.folder + "\\" + kDll;
            if (std::count(c.gone.begin(), c.gone.end(), dll.classes) != 0) {
                ASSERT_TRUE(DeleteFileW(Wide(path).c_str())) << path;
            }
            if (std::count(c.broken.begin(), c.broken.end(), dll.classes) != 0) {
                WriteTestFile(path, "no DLL");
            }
        }
        EXPECT_EQ(0u, Uninstall());
        EXPECT_EQ("", LeftBehind());
    }
}

TEST_F(Setup, KeysThatWereThereBeforeTheInstallStayAfterTheUninstall) {
    // Another program's type, with nothing in it yet, and the user's key.
    const std::string keys[] = {kMachine + "\\Software\\Classes\\Winamp.File", kUserKey};
    for (const std::string& key : keys) {
        ASSERT_FALSE(KeyExists(key));
        HKEY root = key.compare(0, kUser.size(), kUser) == 0 ? HKEY_CURRENT_USER : HKEY_CLASSES_ROOT;
        const std::string below = root == HKEY_CURRENT_USER ? "Software\\WYX" : "Winamp.File";
        HKEY made = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, Wide(below).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &made, nullptr));
        RegCloseKey(made);
    }
    ASSERT_EQ(0u, RunSetup(kSetup));
    EXPECT_EQ(0u, Uninstall());
    for (const std::string& key : keys) {
        EXPECT_EQ(KeyLine(key), KeyTreeText(key)) << "there, and empty";
        DeleteKeyTree(key);
    }
    EXPECT_EQ("", LeftBehind());
}

TEST_F(Setup, TheQuestionWhetherToReplaceANewerVersionAnswersNoByDefault) {
    ASSERT_EQ(0u, RunSetup(kSetup));
    std::future<DWORD> older = Start("\"" + kOlderSetup + "\"");
    HWND box = WaitForWindow("wyxExtensions " + kOlderVersion + " Setup", true);
    ASSERT_NE(nullptr, box) << "the question";
    // Enter, where the keyboard focus is.
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &thread));
    HWND focus = thread.hwndFocus != nullptr ? thread.hwndFocus : box;
    PostMessageW(focus, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageW(focus, WM_KEYUP, VK_RETURN, 0xC01C0001);
    EXPECT_EQ(kNewerInstalled, older.get()) << "Enter answered yes";
    ExpectEntry(kDefaultFolder, kVersion);
}

// ---- Windows 11's packages, through a stand-in for Windows PowerShell

const std::string kPowerShell = ShellFolder(CSIDL_SYSTEM) + "\\WindowsPowerShell\\v1.0\\powershell.exe";
const std::string kStandIn = wyx::WindowsPath(WYX_STAND_IN_UNIX_PATH);
const std::string kStandInRecord = "C:\\wyx-deployment-record.txt";
// The identifier of the packages' publisher, CN=WYX, in their family names.
const std::string kPublisherId = "yeb31m1fhnnk2";

// The prefix reporting the Windows build given, with the stand-in in the
// place of Windows PowerShell; as it was when the object goes.
class DeploymentStandIn {
public:
    explicit DeploymentStandIn(const std::string& build)
        : build_(ValueText(kCurrentVersion, "CurrentBuildNumber")), powerShell_(Contents(kPowerShell)) {
        WriteText(kCurrentVersion, "CurrentBuildNumber", build);
        EXPECT_TRUE(CopyFileW(Wide(kStandIn).c_str(), Wide(kPowerShell).c_str(), FALSE)) << kPowerShell;
        SetEnvironmentVariableW(L"WYX_STAND_IN_RECORD", Wide(kStandInRecord).c_str());
    }
    ~DeploymentStandIn() {
        WriteTestFile(kPowerShell, powerShell_);
        WriteText(kCurrentVersion, "CurrentBuildNumber", build_);
        DeleteFileW(Wide(kStandInRecord).c_str());
        SetEnvironmentVariableW(L"WYX_STAND_IN_RECORD", nullptr);
        SetEnvironmentVariableW(L"WYX_STAND_IN_EXITS", nullptr);
    }
    DeploymentStandIn(const DeploymentStandIn&) = delete;
    DeploymentStandIn& operator=(const DeploymentStandIn&) = delete;

    // The exit codes of the next calls ("0,7": the second fails).
    void Exits(const std::string& codes) { SetEnvironmentVariableW(L"WYX_STAND_IN_EXITS", Wide(codes).c_str()); }

    // The lines recorded since the last time, the setup's temporary folder
    // (that of the script after -File) read as TEMP.
    std::vector<std::string> Take() {
        std::vector<std::string> lines = LinesOf(Contents(kStandInRecord));
        DeleteFileW(Wide(kStandInRecord).c_str());
        for (std::string& line : lines) {
            line = line.substr(0, line.find_last_not_of("\r\n") + 1);
            const std::string::size_type start = line.find("-File \"");
            const std::string::size_type end = line.find("\\wyxPackages.ps1\"");
            if (start != std::string::npos && end != std::string::npos && end > start + 7) {
                temp_ = line.substr(start + 7, end - start - 7);
            }
            for (std::string::size_type at; !temp_.empty() && (at = line.find(temp_)) != std::string::npos;) {
                line.replace(at, temp_.size(), "TEMP");
            }
        }
        return lines;
    }

private:
    std::string build_;
    std::string powerShell_;
    std::string temp_;
};

std::string ScriptCall(const std::string& arguments) {
    return "\"" + kPowerShell + "\" -NoProfile -NonInteractive -ExecutionPolicy Bypass -File \"TEMP\\wyxPackages.ps1\" " +
           arguments;
}

// The calls that remove every package of the product, and that register the
// packages with the package folder of folder as their external location
// (each folder named followed by its files at the time of the call).
const std::vector<std::string> kRemoveCalls = {ScriptCall("-Remove")};
std::vector<std::string> RegisterCalls(const std::string& folder) {
    const std::string external = folder + "\\pkg";
    std::string packages = "  TEMP\\packages:";
    for (const char* handler : {"De3Dodazi", "MakeDir", "RemoveJunk", "ToggleReadonly"}) {
        packages += std::string(" wyxExtensions.") + handler + "-" + kVersion + ".msix";
    }
    return {ScriptCall("-Register -Packages \"TEMP\\packages\" -ExternalLocation \"" + external + "\" -PublisherId " +
                       kPublisherId),
            packages, "  " + external + ": " + kDll + " " + kSettings};
}

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST_F(Setup, OnWindows11ThePackagesAreRegisteredAfterTheirRemovalAndRemovedAtUninstallAndAFailureUndoesThem) {
    ASSERT_TRUE(Exists(kStandIn)) << kStandIn;
    ASSERT_TRUE(Exists(kPowerShell)) << "Wine's own, which the stand-in replaces";
    const std::vector<std::string> none;
    const std::vector<std::string> install = Then(kRemoveCalls, RegisterCalls(kDefaultFolder));
    struct Run {
        std::string setup;  // empty: the entry's quiet uninstall
        std::string exits;
        DWORD exitCode;
        std::vector<std::string> calls;
        bool installedAfter;
    };
    struct Case {
        const char* what;
        std::string build;
        std::vector<Run> runs;
    };
    const std::vector<Case> cases = {
        {"an install and its uninstall", "22000", {{kSetup, "", 0, install, true}, {"", "", 0, kRemoveCalls, false}}},
        {"an upgrade: the older version's packages go before the new ones come",
         "22000",
         {{kOlderSetup, "", 0, install, true}, {kSetup, "", 0, install, true}, {"", "", 0, kRemoveCalls, false}}},
        {"a registration that fails: what it registered is removed", "22000",
         {{kSetup, "0,7", kFailed, Then(install, kRemoveCalls), false}}},
        {"a removal that fails at the setup: nothing is changed", "22000", {{kSetup, "7", kFailed, kRemoveCalls, false}}},
        {"a removal that fails at the uninstall: nothing is removed", "22000",
         {{kSetup, "", 0, install, true}, {"", "7", kFailed, kRemoveCalls, true}, {"", "", 0, kRemoveCalls, false}}},
        {"Windows 10: nothing of the packages", "19045", {{kSetup, "", 0, none, true}, {"", "", 0, none, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 32-bit Windows has no packages, whatever its build: no call to fail.
        const bool failing = std::any_of(c.runs.begin(), c.runs.end(), [](const Run& run) { return !run.exits.empty(); });
        if (!kWindows64 && failing) {
            continue;
        }
        {
            DeploymentStandIn standIn(c.build);
            for (const Run& run : c.runs) {
                SCOPED_TRACE(run.setup.empty() ? "the uninstall" : run.setup);
                standIn.Exits(run.exits);
                EXPECT_EQ(run.exitCode, run.setup.empty() ? Uninstall() : RunSetup(run.setup));
                EXPECT_EQ(Joined(kWindows64 ? run.calls : none), Joined(standIn.Take()));
                EXPECT_EQ(run.installedAfter, KeyExists(kEntry));
                if (run.installedAfter) {
                    EXPECT_EQ("", Changes(Sorted(FilesInstalledIn(kDefaultFolder)), Sorted(FileTree())));
                    ExpectInstalledIn(kDefaultFolder);
                } else {
                    EXPECT_EQ("", FilesLeftBehind());
                }
            }
        }
        EXPECT_EQ("", LeftBehind());
        if (HasFailure()) {
            return;
        }
    }
}

// The calls without the files of the folders that they name.
std::vector<std::string> CommandLines(const std::vector<std::string>& calls) {
    std::vector<std::string> lines;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(lines),
                 [](const std::string& line) { return line.compare(0, 2, "  ") != 0; });
    return lines;
}

TEST_F(Setup, OnWindows11APackageDllHeldByTheSurrogateIsRenamedAsideAndDeletedAtTheNextRestart) {
    if (!kWindows64) {
        GTEST_SKIP() << "32-bit Windows has no packages";
    }
    {
        DeploymentStandIn standIn("22000");
        ASSERT_EQ(0u, RunSetup(kSetup));
        const std::vector<std::string> install = Then(kRemoveCalls, RegisterCalls(kDefaultFolder));
        EXPECT_EQ(Joined(install), Joined(standIn.Take()));
        // This process plays the surrogate (dllhost.exe) that serves the
        // packages' commands from their copy of the DLL.
        const std::string held = kDefaultFolder + "\\pkg\\" + kDll;
        for (const char* step : {"an install over it", "an uninstall"}) {
            SCOPED_TRACE(step);
            HMODULE module = LoadLibraryW(Wide(held).c_str());
            ASSERT_NE(nullptr, module);
            const bool uninstall = std::string(step) == "an uninstall";
            EXPECT_EQ(kRestartNeeded, uninstall ? Uninstall() : RunSetup(kSetup));
            // The DLL put aside waits in its folder: only the command lines.
            EXPECT_EQ(Joined(CommandLines(uninstall ? kRemoveCalls : install)), Joined(CommandLines(standIn.Take())));
            if (!uninstall) {
                ExpectInstalledIn(kDefaultFolder);
            }
            EXPECT_EQ(!uninstall, Exists(held));
            EXPECT_EQ(!uninstall, KeyExists(kEntry));
            FreeLibrary(module);
            Restart();
            EXPECT_EQ("", Changes(Sorted(uninstall ? Fresh().files : FilesInstalledIn(kDefaultFolder)),
                                  Sorted(FileTree())));
        }
    }
    EXPECT_EQ("", LeftBehind());
}

}  // namespace
