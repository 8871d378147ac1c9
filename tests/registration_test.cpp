// Registration and unregistration of the server, through the prefix's own
// regsvr32 and through the exports, against the real registry of the test
// prefix and the real registrar component.  Every test starts and ends with
// the server unregistered.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>
#include <shlobj.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/wide_text.h"
#include "shell_kit/shell_items.h"
#include "support/child_process.h"
#include "support/registry_sandbox.h"
#include "support/registry_tree.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

#define DE3DODAZI "{9140E3EE-5AFD-4881-AAA5-F5072EB9CCDD}"
#define MAKEDIR "{61F2B4EB-4FA0-41ce-8FA0-9D9AD6E1A152}"
#define TOGGLEREADONLY "{2b4b1689-b9c4-4710-99e1-eebaf3483da5}"
#define REMOVEJUNK "{7867ba27-67b8-4515-bc82-fb2f6e3d7372}"
#define LIBID "{CBA54692-89D3-43ea-87BE-F0FECC516436}"

const char kApprovedKey[] = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const char kSettingsKey[] = "HKCU\\Software\\WYX\\WYX Extensions";
const char kModule[] = "%MODULE%";

// The steps of registration, in their order; each entry below is written by
// one.  The junk defaults come with RemoveJunk's class, after its script.
enum Step { Approval, De3Dodazi, MakeDir, ToggleReadonly, RemoveJunk, JunkDefaults };
const std::initializer_list<Step> kAllSteps = {Approval,       De3Dodazi,  MakeDir,
                                               ToggleReadonly, RemoveJunk, JunkDefaults};

// Everything that registration writes, each value a REG_SZ.  A row without a
// value name is a key that holds no values; kModule stands for the short path
// of the module that registered.
struct Entry {
    Step step;
    const char* key;
    const char* name;  // "" for the default value
    const char* data;
};

const Entry kEntries[] = {
    {Approval, kApprovedKey, DE3DODAZI, "De3Dodazi extension"},

    {JunkDefaults, kSettingsKey, nullptr, nullptr},
    {JunkDefaults, "HKCU\\Software\\WYX\\WYX Extensions\\RemoveJunk", "Directories", "obj;bin"},
    {JunkDefaults, "HKCU\\Software\\WYX\\WYX Extensions\\RemoveJunk", "Files",
     "dlldata.c;*.ncb;*.plg;*.suo;*_i.c;*_p.c"},

    {De3Dodazi, "HKCR\\wyxExtensions.De3Dodazi.1", "", "De3Dodazi Class"},
    {De3Dodazi, "HKCR\\wyxExtensions.De3Dodazi.1\\CLSID", "", DE3DODAZI},
    {De3Dodazi, "HKCR\\wyxExtensions.De3Dodazi", "", "De3Dodazi Class"},
    {De3Dodazi, "HKCR\\wyxExtensions.De3Dodazi\\CLSID", "", DE3DODAZI},
    {De3Dodazi, "HKCR\\wyxExtensions.De3Dodazi\\CurVer", "", "wyxExtensions.De3Dodazi.1"},
    {De3Dodazi, "HKCR\\CLSID\\" DE3DODAZI, "", "De3Dodazi Class"},
    {De3Dodazi, "HKCR\\CLSID\\" DE3DODAZI "\\ProgID", "", "wyxExtensions.De3Dodazi.1"},
    {De3Dodazi, "HKCR\\CLSID\\" DE3DODAZI "\\VersionIndependentProgID", "", "wyxExtensions.De3Dodazi"},
    {De3Dodazi, "HKCR\\CLSID\\" DE3DODAZI "\\Programmable", nullptr, nullptr},
    {De3Dodazi, "HKCR\\CLSID\\" DE3DODAZI "\\InprocServer32", "", kModule},
    {De3Dodazi, "HKCR\\CLSID\\" DE3DODAZI "\\InprocServer32", "ThreadingModel", "Apartment"},
    {De3Dodazi, "HKCR\\CLSID\\" DE3DODAZI "\\TypeLib", "", LIBID},
    {De3Dodazi, "HKCR\\Winamp.File\\ShellEx\\ContextMenuHandlers\\De3Dodazi", "", DE3DODAZI},

    {MakeDir, "HKCR\\wyxExtensions.MakeDir.1", "", "MakeDir Class"},
    {MakeDir, "HKCR\\wyxExtensions.MakeDir.1\\CLSID", "", MAKEDIR},
    {MakeDir, "HKCR\\wyxExtensions.MakeDir", "", "MakeDir Class"},
    {MakeDir, "HKCR\\wyxExtensions.MakeDir\\CLSID", "", MAKEDIR},
    {MakeDir, "HKCR\\wyxExtensions.MakeDir\\CurVer", "", "wyxExtensions.MakeDir.1"},
    {MakeDir, "HKCR\\CLSID\\" MAKEDIR, "", "MakeDir Class"},
    {MakeDir, "HKCR\\CLSID\\" MAKEDIR "\\ProgID", "", "wyxExtensions.MakeDir.1"},
    {MakeDir, "HKCR\\CLSID\\" MAKEDIR "\\VersionIndependentProgID", "", "wyxExtensions.MakeDir"},
    {MakeDir, "HKCR\\CLSID\\" MAKEDIR "\\Programmable", nullptr, nullptr},
    {MakeDir, "HKCR\\CLSID\\" MAKEDIR "\\InprocServer32", "", kModule},
    {MakeDir, "HKCR\\CLSID\\" MAKEDIR "\\InprocServer32", "ThreadingModel", "Apartment"},
    {MakeDir, "HKCR\\CLSID\\" MAKEDIR "\\TypeLib", "", LIBID},
    {MakeDir, "HKCR\\Folder\\ShellEx\\ContextMenuHandlers\\MakeDir", "", MAKEDIR},
    {MakeDir, "HKCR\\Directory\\Background\\ShellEx\\ContextMenuHandlers\\MakeDir", "", MAKEDIR},

    {ToggleReadonly, "HKCR\\wyxExtensions.ToggleReadonly.1", "", "ToggleReadonly Class"},
    {ToggleReadonly, "HKCR\\wyxExtensions.ToggleReadonly.1\\CLSID", "", TOGGLEREADONLY},
    {ToggleReadonly, "HKCR\\wyxExtensions.ToggleReadonly", "", "ToggleReadonly Class"},
    {ToggleReadonly, "HKCR\\wyxExtensions.ToggleReadonly\\CLSID", "", TOGGLEREADONLY},
    {ToggleReadonly, "HKCR\\wyxExtensions.ToggleReadonly\\CurVer", "", "wyxExtensions.ToggleReadonly.1"},
    {ToggleReadonly, "HKCR\\CLSID\\" TOGGLEREADONLY, "", "ToggleReadonly Class"},
    {ToggleReadonly, "HKCR\\CLSID\\" TOGGLEREADONLY "\\ProgID", "", "wyxExtensions.ToggleReadonly.1"},
    {ToggleReadonly, "HKCR\\CLSID\\" TOGGLEREADONLY "\\VersionIndependentProgID", "",
     "wyxExtensions.ToggleReadonly"},
    {ToggleReadonly, "HKCR\\CLSID\\" TOGGLEREADONLY "\\Programmable", nullptr, nullptr},
    {ToggleReadonly, "HKCR\\CLSID\\" TOGGLEREADONLY "\\InprocServer32", "", kModule},
    {ToggleReadonly, "HKCR\\CLSID\\" TOGGLEREADONLY "\\InprocServer32", "ThreadingModel", "Apartment"},
    {ToggleReadonly, "HKCR\\CLSID\\" TOGGLEREADONLY "\\TypeLib", "", LIBID},
    {ToggleReadonly, "HKCR\\*\\ShellEx\\ContextMenuHandlers\\ToggleReadonly", "", TOGGLEREADONLY},

    {RemoveJunk, "HKCR\\wyxExtensions.RemoveJunk.1", "", "RemoveJunk Class"},
    {RemoveJunk, "HKCR\\wyxExtensions.RemoveJunk.1\\CLSID", "", REMOVEJUNK},
    {RemoveJunk, "HKCR\\wyxExtensions.RemoveJunk", "", "RemoveJunk Class"},
    {RemoveJunk, "HKCR\\wyxExtensions.RemoveJunk\\CLSID", "", REMOVEJUNK},
    {RemoveJunk, "HKCR\\wyxExtensions.RemoveJunk\\CurVer", "", "wyxExtensions.RemoveJunk.1"},
    {RemoveJunk, "HKCR\\CLSID\\" REMOVEJUNK, "", "RemoveJunk Class"},
    {RemoveJunk, "HKCR\\CLSID\\" REMOVEJUNK "\\ProgID", "", "wyxExtensions.RemoveJunk.1"},
    {RemoveJunk, "HKCR\\CLSID\\" REMOVEJUNK "\\VersionIndependentProgID", "", "wyxExtensions.RemoveJunk"},
    {RemoveJunk, "HKCR\\CLSID\\" REMOVEJUNK "\\Programmable", nullptr, nullptr},
    {RemoveJunk, "HKCR\\CLSID\\" REMOVEJUNK "\\InprocServer32", "", kModule},
    {RemoveJunk, "HKCR\\CLSID\\" REMOVEJUNK "\\InprocServer32", "ThreadingModel", "Apartment"},
    {RemoveJunk, "HKCR\\CLSID\\" REMOVEJUNK "\\TypeLib", "", LIBID},
    {RemoveJunk, "HKCR\\Folder\\ShellEx\\ContextMenuHandlers\\RemoveJunk", "", REMOVEJUNK},
    {RemoveJunk, "HKCR\\Directory\\Background\\ShellEx\\ContextMenuHandlers\\RemoveJunk", "", REMOVEJUNK},
};

// The keys whose whole tree is registration's own: nothing may be below them
// but the entries above.  In the approval key only the values named by the
// classes are registration's.
const char* const kOwnedKeys[] = {
    kSettingsKey,
    "HKCR\\wyxExtensions.De3Dodazi.1",
    "HKCR\\wyxExtensions.De3Dodazi",
    "HKCR\\CLSID\\" DE3DODAZI,
    "HKCR\\Winamp.File\\ShellEx\\ContextMenuHandlers\\De3Dodazi",
    "HKCR\\wyxExtensions.MakeDir.1",
    "HKCR\\wyxExtensions.MakeDir",
    "HKCR\\CLSID\\" MAKEDIR,
    "HKCR\\Folder\\ShellEx\\ContextMenuHandlers\\MakeDir",
    "HKCR\\Directory\\Background\\ShellEx\\ContextMenuHandlers\\MakeDir",
    "HKCR\\wyxExtensions.ToggleReadonly.1",
    "HKCR\\wyxExtensions.ToggleReadonly",
    "HKCR\\CLSID\\" TOGGLEREADONLY,
    "HKCR\\*\\ShellEx\\ContextMenuHandlers\\ToggleReadonly",
    "HKCR\\wyxExtensions.RemoveJunk.1",
    "HKCR\\wyxExtensions.RemoveJunk",
    "HKCR\\CLSID\\" REMOVEJUNK,
    "HKCR\\Folder\\ShellEx\\ContextMenuHandlers\\RemoveJunk",
    "HKCR\\Directory\\Background\\ShellEx\\ContextMenuHandlers\\RemoveJunk",
};
const char* const kClassIds[] = {DE3DODAZI, MAKEDIR, TOGGLEREADONLY, REMOVEJUNK};

// The keys that the scripts mark ForceRemove.
const char* const kForceRemoveKeys[] = {
    "HKCR\\CLSID\\" DE3DODAZI,
    "HKCR\\CLSID\\" DE3DODAZI "\\Programmable",
    "HKCR\\Winamp.File\\ShellEx\\ContextMenuHandlers\\De3Dodazi",
    "HKCR\\CLSID\\" MAKEDIR,
    "HKCR\\CLSID\\" MAKEDIR "\\Programmable",
    "HKCR\\Folder\\ShellEx\\ContextMenuHandlers\\MakeDir",
    "HKCR\\Directory\\Background\\ShellEx\\ContextMenuHandlers\\MakeDir",
    "HKCR\\CLSID\\" TOGGLEREADONLY,
    "HKCR\\CLSID\\" TOGGLEREADONLY "\\Programmable",
    "HKCR\\*\\ShellEx\\ContextMenuHandlers\\ToggleReadonly",
    "HKCR\\CLSID\\" REMOVEJUNK,
    "HKCR\\CLSID\\" REMOVEJUNK "\\Programmable",
    "HKCR\\Folder\\ShellEx\\ContextMenuHandlers\\RemoveJunk",
    "HKCR\\Directory\\Background\\ShellEx\\ContextMenuHandlers\\RemoveJunk",
};

// Shared with other software: they stay when the server is unregistered.
const char* const kSharedKeys[] = {
    kApprovedKey,
    "HKCU\\Software\\WYX",
    "HKCR\\CLSID",
    "HKCR\\Winamp.File\\ShellEx\\ContextMenuHandlers",
    "HKCR\\Folder\\ShellEx\\ContextMenuHandlers",
    "HKCR\\Directory\\Background\\ShellEx\\ContextMenuHandlers",
    "HKCR\\*\\ShellEx\\ContextMenuHandlers",
};

struct ClassRow {
    const char* name;
    const CLSID* clsid;
    const IID* dual;
};
const ClassRow kClasses[] = {
    {"De3Dodazi", &CLSID_DE3Dodazi, &IID_IDE3Dodazi},
    {"MakeDir", &CLSID_MakeDir, &IID_IMakeDir},
    {"ToggleReadonly", &CLSID_ToggleReadonly, &IID_IToggleReadonly},
    {"RemoveJunk", &CLSID_RemoveJunk, &IID_IRemoveJunk},
};

std::string SortedText(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// The text of the entries that the given steps write.
std::string Expected(std::initializer_list<Step> steps, const std::string& module) {
    std::set<std::string> lines;
    for (const Entry& entry : kEntries) {
        if (std::find(steps.begin(), steps.end(), entry.step) == steps.end()) {
            continue;
        }
        if (entry.step != Approval) {
            lines.insert(KeyLine(entry.key));
        }
        if (entry.name != nullptr) {
            const std::string data = std::string(entry.data) == kModule ? module : entry.data;
            lines.insert(ValueLine(entry.key, {entry.name, REG_SZ, data + '\0'}));
        }
    }
    return SortedText(std::vector<std::string>(lines.begin(), lines.end()));
}

// What the registry holds of registration's own entries.
std::string RegisteredText() {
    std::vector<std::string> lines;
    for (const char* key : kOwnedKeys) {
        const std::string tree = KeyTreeText(key);
        for (std::string::size_type start = 0, end; start < tree.size(); start = end + 1) {
            end = tree.find('\n', start);
            lines.push_back(tree.substr(start, end + 1 - start));
        }
    }
    const std::vector<RegistryNode> approved = ReadKeyTree(kApprovedKey);
    for (const RegistryValue& value : approved.empty() ? std::vector<RegistryValue>() : approved[0].values) {
        for (const char* id : kClassIds) {
            if (lstrcmpiA(value.name.c_str(), id) == 0) {
                lines.push_back(ValueLine(kApprovedKey, value));
            }
        }
    }
    return SortedText(lines);
}

// The platform's record of the registered type library.
std::string TypeLibraryText() {
    std::string text = KeyTreeText("HKCR\\TypeLib\\{CBA54692-89D3-43EA-87BE-F0FECC516436}");
    for (const ClassRow& row : kClasses) {
        wchar_t iid[40] = {};
        StringFromGUID2(*row.dual, iid, 40);
        text += KeyTreeText("HKCR\\Interface\\" + std::string(iid, iid + lstrlenW(iid)));
    }
    return text;
}

bool TypeLibraryRegisteredAt(LCID locale) {
    ComPtr<ITypeLib> library;
    return SUCCEEDED(LoadRegTypeLib(LIBID_wyxExtensions, 1, 0, locale, library.Put()));
}

std::string RegisteredTypeLibraryPath() {
    BSTR path = nullptr;
    if (FAILED(QueryPathOfRegTypeLib(LIBID_wyxExtensions, 1, 0, 0, &path))) {
        return std::string();
    }
    const std::string text = Utf8(path);
    SysFreeString(path);
    return text;
}

// The help directory that the type library was registered with, as the
// platform records it.
std::string RegisteredHelpDirectory() {
    const std::vector<RegistryNode> helpDirectory =
        ReadKeyTree("HKCR\\TypeLib\\{CBA54692-89D3-43EA-87BE-F0FECC516436}\\1.0\\HELPDIR");
    for (const RegistryValue& value : helpDirectory.empty() ? std::vector<RegistryValue>() : helpDirectory[0].values) {
        if (value.name.empty()) {
            return value.data.c_str();
        }
    }
    return std::string();
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('\\') + 1); }

std::string ShortPath(const std::string& path) {
    WCHAR shortPath[MAX_PATH] = {};
    DWORD length = GetShortPathNameW(Wide(path).c_str(), shortPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        throw std::runtime_error("no short form of " + path);
    }
    return Utf8(shortPath, length);
}

HRESULT CallExport(HMODULE module, const char* name) {
    auto function = reinterpret_cast<HRESULT(WINAPI*)()>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    if (function == nullptr) {
        throw std::runtime_error(std::string("no export ") + name);
    }
    return function();
}

HRESULT Register(HMODULE module = wyx::Dll()) { return CallExport(module, "DllRegisterServer"); }
HRESULT Unregister(HMODULE module = wyx::Dll()) { return CallExport(module, "DllUnregisterServer"); }

// Runs the prefix's regsvr32 silently on a module; its exit code, 0 on success.
DWORD Regsvr32(const std::string& module, bool unregister = false) {
    Arguments arguments = {"/s"};
    if (unregister) {
        arguments.push_back("/u");
    }
    arguments.push_back(module);
    const ProgramRun run = RunProgram("C:\\windows\\system32\\regsvr32.exe", arguments);
    if (!run.finished) {
        throw std::runtime_error("regsvr32 did not finish");
    }
    return run.exitCode;
}

// A copy of the built DLL in a folder of its own, its resources changed
// before it is loaded into the test process beside the original.
class ModuleCopy {
public:
    ModuleCopy() : folder_(temp_.Folder("copy")), path_(folder_ + "\\wyxExtensions.DLL") {
        if (!CopyFileA(wyx::DllPath().c_str(), path_.c_str(), TRUE)) {
            throw std::runtime_error("cannot copy the DLL");
        }
    }
    ~ModuleCopy() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    ModuleCopy(const ModuleCopy&) = delete;
    ModuleCopy& operator=(const ModuleCopy&) = delete;

    const std::string& Folder() const { return folder_; }
    const std::string& Path() const { return path_; }

    // Replaces the data of one resource of the copy.
    void ChangeResource(const char* type, WORD id, const std::string& data) {
        HANDLE update = BeginUpdateResourceA(path_.c_str(), FALSE);
        if (update == nullptr ||
            !UpdateResourceA(update, type, MAKEINTRESOURCEA(id), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                             const_cast<char*>(data.data()), static_cast<DWORD>(data.size())) ||
            !EndUpdateResourceA(update, FALSE)) {
            throw std::runtime_error("cannot change a resource of the copy");
        }
    }

    HMODULE Load() {
        module_ = LoadLibraryA(path_.c_str());
        char loaded[MAX_PATH] = {};
        if (module_ == nullptr || module_ == wyx::Dll() ||
            GetModuleFileNameA(module_, loaded, MAX_PATH) == 0 || path_ != loaded) {
            throw std::runtime_error("cannot load the copy as a module of its own");
        }
        return module_;
    }

private:
    TempFolder temp_;
    std::string folder_;
    std::string path_;
    HMODULE module_ = nullptr;
};

// The bytes of the type library that the built DLL carries.
std::string TypeLibraryResource() {
    HRSRC resource = FindResourceA(wyx::Dll(), MAKEINTRESOURCEA(1), "TYPELIB");
    HGLOBAL loaded = resource == nullptr ? nullptr : LoadResource(wyx::Dll(), resource);
    if (loaded == nullptr) {
        throw std::runtime_error("no type library in the DLL");
    }
    return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(wyx::Dll(), resource));
}

// A script that the registrar refuses before it writes anything.
const std::string kBrokenScript = "HKEY_NOWHERE\r\n{\r\n\twyxExtensions.MakeDir.1 = s 'MakeDir Class'\r\n}\r\n";

// A type library resource that the platform cannot load.
const std::string kBrokenTypeLibrary = "not a type library";

// Whatever a failed unregistration left of the entries and the type library,
// so that the next test finds the prefix as it should.
void RemoveLeftovers() {
    for (const char* key : kOwnedKeys) {
        DeleteKeyTree(key);
    }
    for (const char* id : kClassIds) {
        DeleteValue(kApprovedKey, id);
    }
    UnRegisterTypeLib(LIBID_wyxExtensions, 1, 0, 0, wyx::kPlatform);
}

// Every test runs in an apartment of its own and leaves the server
// unregistered.  The user's part of the registry is a sandbox, except where
// regsvr32 registers: its process writes the prefix's own.
class RegistrationFixture : public ::testing::Test {
protected:
    explicit RegistrationFixture(bool sandboxedUser) {
        if (sandboxedUser) {
            user_.emplace();
        } else {
            userHadWyx_ = KeyExists("HKCU\\Software\\WYX");
        }
    }
    ~RegistrationFixture() override {
        Unregister();
        RemoveLeftovers();
        if (!userHadWyx_) {
            RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\WYX");  // only when it is empty
        }
    }
    void SetUp() override {
        ASSERT_EQ("", RegisteredText()) << "the prefix holds an earlier registration";
        ASSERT_FALSE(TypeLibraryRegisteredAt(0)) << "the prefix holds an earlier registration";
    }

    ComApartment apartment_;
    std::optional<UserRegistrySandbox> user_;
    bool userHadWyx_ = true;
};

class Registration : public RegistrationFixture {
protected:
    Registration() : RegistrationFixture(true) {}
};

class RegistrationByRegsvr32 : public RegistrationFixture {
protected:
    RegistrationByRegsvr32() : RegistrationFixture(false) {}
};

enum class Route { Regsvr32, Exports };

class RegistrationRoute : public RegistrationFixture, public ::testing::WithParamInterface<Route> {
protected:
    RegistrationRoute() : RegistrationFixture(GetParam() == Route::Exports) {}

    HRESULT RegisterServer() {
        return GetParam() == Route::Exports ? Register() : Regsvr32(wyx::DllPath()) == 0 ? S_OK : E_FAIL;
    }
    HRESULT UnregisterServer() {
        return GetParam() == Route::Exports ? Unregister() : Regsvr32(wyx::DllPath(), true) == 0 ? S_OK : E_FAIL;
    }
};

TEST_P(RegistrationRoute, WritesEveryEntryAndNothingElse) {
    const std::string module = ShortPath(wyx::DllPath());
    ASSERT_NE(wyx::DllPath(), module) << "the DLL's path needs a short form that differs";

    ASSERT_EQ(S_OK, RegisterServer());
    EXPECT_EQ(Expected(kAllSteps, module), RegisteredText());

    EXPECT_TRUE(TypeLibraryRegisteredAt(0));
    EXPECT_TRUE(TypeLibraryRegisteredAt(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT)));
    EXPECT_TRUE(KeyExists(std::string("HKCR\\TypeLib\\" LIBID "\\1.0\\0\\") +
                          (wyx::kPlatform == SYS_WIN64 ? "win64" : "win32")))
        << "registered for the DLL's own platform";
    EXPECT_EQ(wyx::DllPath(), RegisteredTypeLibraryPath()) << "the full path, not the short one";
    EXPECT_EQ(FolderOf(wyx::DllPath()), RegisteredHelpDirectory());
}

TEST_P(RegistrationRoute, UnregisteringRemovesItsEntriesAndKeepsTheSharedKeys) {
    ASSERT_EQ(S_OK, RegisterServer());
    for (int round = 1; round <= 2; ++round) {  // the second finds nothing left to remove
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(S_OK, UnregisterServer());
        EXPECT_EQ("", RegisteredText());
        EXPECT_FALSE(TypeLibraryRegisteredAt(0));
        for (const char* key : kSharedKeys) {
            EXPECT_TRUE(KeyExists(key)) << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, RegistrationRoute, ::testing::Values(Route::Regsvr32, Route::Exports),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return info.param == Route::Regsvr32 ? "Regsvr32" : "Exports";
                         });

TEST_F(Registration, RegisteringAgainResetsWhatChangedInBetween) {
    ASSERT_EQ(S_OK, Register());
    const std::string first = RegisteredText() + TypeLibraryText();

    const struct {
        const char* key;
        const char* name;
        const char* text;
    } changes[] = {
        {"HKCU\\Software\\WYX\\WYX Extensions\\RemoveJunk", "Directories", "Debug;Release"},
        {"HKCU\\Software\\WYX\\WYX Extensions\\RemoveJunk", "Files", "*.tmp"},
        {kApprovedKey, DE3DODAZI, "changed"},
        {"HKCR\\CLSID\\" MAKEDIR "\\InprocServer32", "", "C:\\elsewhere.dll"},
        {"HKCR\\CLSID\\" TOGGLEREADONLY "\\InprocServer32", "ThreadingModel", "Both"},
        {"HKCR\\wyxExtensions.RemoveJunk\\CurVer", "", "wyxExtensions.RemoveJunk.2"},
        {"HKCR\\Folder\\ShellEx\\ContextMenuHandlers\\MakeDir", "", "{00000000-0000-0000-0000-000000000000}"},
    };
    for (const auto& change : changes) {
        WriteText(change.key, change.name, change.text);
    }
    for (const char* key : kForceRemoveKeys) {
        WriteText(std::string(key) + "\\Stray", "", "left over");
        WriteText(key, "Stray", "left over");
    }
    ASSERT_NE(first, RegisteredText() + TypeLibraryText());

    ASSERT_EQ(S_OK, Register());
    EXPECT_EQ(first, RegisteredText() + TypeLibraryText());
}

TEST_F(Registration, UnregisteringRemovesForceRemoveKeysWithEverythingBelowThem) {
    ASSERT_EQ(S_OK, Register());
    for (const char* key : kForceRemoveKeys) {  // as another program might have added
        WriteText(std::string(key) + "\\Stray", "", "left over");
    }

    EXPECT_EQ(S_OK, Unregister());
    EXPECT_EQ("", RegisteredText());
}

TEST_F(Registration, WithoutTheApprovalKeyNothingAtAllIsWritten) {
    RemovedKey approval(kApprovedKey);
    ASSERT_TRUE(approval.existed());

    EXPECT_EQ(E_ACCESSDENIED, Register());
    EXPECT_EQ("", RegisteredText());
    EXPECT_FALSE(KeyExists(kApprovedKey)) << "opened, never created";
    EXPECT_FALSE(KeyExists("HKCU\\Software\\WYX"));
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

TEST_F(Registration, WithoutTheApprovalKeyUnregisteringStillRemovesEverythingElse) {
    ASSERT_EQ(S_OK, Register());
    RemovedKey approval(kApprovedKey);
    ASSERT_TRUE(approval.existed());

    EXPECT_EQ(S_OK, Unregister());
    EXPECT_EQ("", RegisteredText());
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
    EXPECT_FALSE(KeyExists(kApprovedKey));
}

TEST_F(Registration, ClassesAreCreatedThroughTheRegistryWhileRegistered) {
    ASSERT_EQ(S_OK, Register());
    for (const ClassRow& row : kClasses) {
        SCOPED_TRACE(row.name);
        ComPtr<IShellExtInit> init;
        ASSERT_EQ(S_OK, CoCreateInstance(*row.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                                         init.PutVoid()));
        ComPtr<IContextMenu> menu;
        EXPECT_EQ(S_OK, init.As(&menu));

        ComPtr<IDispatch> dispatch;
        ASSERT_EQ(S_OK, init.As(&dispatch));
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(S_OK, dispatch->GetTypeInfo(0, 0, info.Put())) << "from the registered library";
        TYPEATTR* attributes = nullptr;
        ASSERT_EQ(S_OK, info->GetTypeAttr(&attributes));
        EXPECT_TRUE(IsEqualIID(*row.dual, attributes->guid));
        info->ReleaseTypeAttr(attributes);
    }

    ASSERT_EQ(S_OK, Unregister());
    for (const ClassRow& row : kClasses) {
        ComPtr<IUnknown> object;
        EXPECT_EQ(REGDB_E_CLASSNOTREG,
                  CoCreateInstance(*row.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.PutVoid()))
            << row.name;
    }
}

// A folder whose name the code page cannot hold: the class is registered by
// the module's own short path and loads from it, and the type library by its
// full path as it is.
TEST_F(RegistrationByRegsvr32, AModuleInAFolderOfAnyNameRegistersAPathThatLoads) {
    TempFolder temp;
    const std::string module =
        temp.Folder("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB3\xD1\x80\xD0\xB0\xD0\xBC\xD0\xBC\xD1\x8B \xCE\xA9") +
        "\\wyxExtensions.DLL";
    ASSERT_TRUE(CopyFileW(Wide(wyx::DllPath()).c_str(), Wide(module).c_str(), TRUE));
    const std::string shortPath = ShortPath(module);

    ASSERT_EQ(0u, Regsvr32(module));
    EXPECT_EQ(Expected(kAllSteps, shortPath), RegisteredText());
    EXPECT_EQ(module, RegisteredTypeLibraryPath());
    {
        ComPtr<IShellExtInit> init;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_MakeDir, nullptr, CLSCTX_INPROC_SERVER, IID_IShellExtInit,
                                         init.PutVoid()));
    }
    CoFreeUnusedLibrariesEx(0, 0);

    ASSERT_EQ(0u, Regsvr32(module, true));
    EXPECT_EQ("", RegisteredText());
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

TEST_F(RegistrationByRegsvr32, AModuleInAFolderWithASingleQuoteRegistersItsPathUnchanged) {
    TempFolder temp;
    const std::string module = temp.Folder("o'k") + "\\wyxExtensions.DLL";
    ASSERT_TRUE(CopyFileW(Wide(wyx::DllPath()).c_str(), Wide(module).c_str(), TRUE));
    const std::string shortPath = ShortPath(module);
    ASSERT_EQ(1, std::count(shortPath.begin(), shortPath.end(), '\'')) << shortPath;

    ASSERT_EQ(0u, Regsvr32(module));
    EXPECT_EQ(Expected(kAllSteps, shortPath), RegisteredText());
    EXPECT_EQ(module, RegisteredTypeLibraryPath());

    ASSERT_EQ(0u, Regsvr32(module, true));
    EXPECT_EQ("", RegisteredText());
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

// The registrar component cannot be created: its class has no server, or
// the caller has not initialised COM.
enum class Outage { RegistrarWithoutServer, ComNotInitialised };

class RegistrationWithoutRegistrar : public RegistrationFixture,
                                     public ::testing::WithParamInterface<Outage> {
protected:
    RegistrationWithoutRegistrar() : RegistrationFixture(true) {}
};

// Leaves the thread without COM for the object's life.
struct ComPause {
    ComPause() { CoUninitialize(); }
    ~ComPause() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
};

TEST_P(RegistrationWithoutRegistrar, StopsBeforeTheFirstClassWithTheRegistrarsFailure) {
    std::optional<RemovedKey> server;
    std::optional<ComPause> pause;
    if (GetParam() == Outage::RegistrarWithoutServer) {
        server.emplace("HKCR\\CLSID\\{44EC053A-400F-11D0-9DCD-00A0C90391D3}\\InprocServer32");
        ASSERT_TRUE(server->existed());
    } else {
        pause.emplace();
    }
    const CLSID registrarClass = {0x44EC053A, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};
    const IID registrarInterface = {0x44EC053B, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};
    ComPtr<IUnknown> registrar;
    const HRESULT outage = CoCreateInstance(registrarClass, nullptr, CLSCTX_INPROC_SERVER, registrarInterface,
                                            registrar.PutVoid());
    ASSERT_TRUE(FAILED(outage)) << "the fixture leaves the registrar available";

    EXPECT_EQ(outage, Register());
    EXPECT_EQ(Expected({Approval}, ""), RegisteredText());
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

INSTANTIATE_TEST_SUITE_P(, RegistrationWithoutRegistrar,
                         ::testing::Values(Outage::RegistrarWithoutServer, Outage::ComNotInitialised),
                         [](const ::testing::TestParamInfo<Outage>& info) {
                             return info.param == Outage::RegistrarWithoutServer ? "RegistrarWithoutServer"
                                                                                 : "ComNotInitialised";
                         });

TEST_F(Registration, ABrokenScriptStopsRegistrationAtItsClass) {
    ModuleCopy copy;
    copy.ChangeResource("REGISTRY", 204, kBrokenScript);  // MakeDir, the second class

    const HRESULT result = Register(copy.Load());
    EXPECT_TRUE(FAILED(result)) << std::hex << result;
    EXPECT_EQ(Expected({Approval, De3Dodazi}, ShortPath(copy.Path())), RegisteredText());
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

TEST_F(Registration, ABrokenScriptDoesNotStopUnregistration) {
    ASSERT_EQ(S_OK, Register());
    ModuleCopy copy;
    copy.ChangeResource("REGISTRY", 204, kBrokenScript);

    EXPECT_EQ(S_OK, Unregister(copy.Load()));
    EXPECT_EQ(Expected({MakeDir}, ShortPath(wyx::DllPath())), RegisteredText())
        << "only the broken script's entries stay";
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

TEST_F(Registration, AModuleWhoseTypeLibraryDoesNotLoadRegistersTheOneBesideIt) {
    ModuleCopy copy;
    copy.ChangeResource("TYPELIB", 1, kBrokenTypeLibrary);
    const std::string library = copy.Folder() + "\\wyxExtensions.tlb";
    TempFolder::MakeFile(library, TypeLibraryResource());
    HMODULE module = copy.Load();

    EXPECT_EQ(S_OK, Register(module));
    EXPECT_EQ(Expected(kAllSteps, ShortPath(copy.Path())), RegisteredText());
    EXPECT_EQ(library, RegisteredTypeLibraryPath());
    EXPECT_EQ(FolderOf(library), RegisteredHelpDirectory());

    EXPECT_EQ(S_OK, Unregister(module));
    EXPECT_EQ("", RegisteredText());
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

TEST_F(Registration, WithNoTypeLibraryToLoadTheClassesAreRegisteredAndTheLoadFails) {
    ModuleCopy copy;
    copy.ChangeResource("TYPELIB", 1, kBrokenTypeLibrary);

    const HRESULT result = Register(copy.Load());
    EXPECT_TRUE(FAILED(result)) << std::hex << result;
    EXPECT_EQ(Expected(kAllSteps, ShortPath(copy.Path())), RegisteredText());
    EXPECT_FALSE(TypeLibraryRegisteredAt(0));
}

}  // namespace
