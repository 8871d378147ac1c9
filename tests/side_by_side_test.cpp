// The 32-bit and the 64-bit DLL registered side by side in a 64-bit prefix,
// each with the regsvr32 of its own bitness, as a setup for 64-bit Windows
// does; each shell host finds the DLL of its bitness through its own view.
// What registration writes is read from both views and judged against what
// each DLL registers alone; when both are gone the registry is as before,
// whole.  Every test starts and ends with neither DLL registered.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/registry_tree.h"
#include "support/temp_folder.h"
#include "support/wyx_dll.h"
#include "wyxExtensions.h"

namespace {

// One of the two DLLs, with the programs of its bitness.
struct Twin {
    const char* name;
    std::string dll;
    const char* regsvr32;
};

const Twin kDll64 = {"64-bit", wyx::DllPath(), "C:\\windows\\system32\\regsvr32.exe"};
const Twin kDll32 = {"32-bit", wyx::WindowsPath(WYX_OTHER_DLL_UNIX_PATH), "C:\\windows\\syswow64\\regsvr32.exe"};

DWORD Regsvr32(const Twin& twin, bool unregister = false) {
    const ProgramRun run =
        RunProgram(twin.regsvr32, unregister ? Arguments{"/s", "/u", twin.dll} : Arguments{"/s", twin.dll});
    return run.finished ? run.exitCode : STILL_ACTIVE;
}

ProgramRun RunHost(const Twin& twin, const Arguments& arguments, const Variables& variables = {}) {
    return RunProgram(twin.dll.substr(0, twin.dll.rfind('\\')) + "\\wyx_host.exe", arguments, variables);
}

// ---- The registry

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string::size_type start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        lines.push_back(text.substr(start, end + 1 - start));
    }
    return lines;
}

std::string Text(REFGUID guid) {
    wchar_t wide[40] = {};
    StringFromGUID2(guid, wide, 40);
    return std::string(wide, wide + lstrlenW(wide));
}

struct Handler {
    const char* name;
    const CLSID* clsid;
    const IID* dual;
    const char* types[2];  // the shell types whose menus it joins
};
const Handler kHandlers[] = {
    {"De3Dodazi", &CLSID_DE3Dodazi, &IID_IDE3Dodazi, {"Winamp.File", nullptr}},
    {"MakeDir", &CLSID_MakeDir, &IID_IMakeDir, {"Folder", "Directory\\Background"}},
    {"ToggleReadonly", &CLSID_ToggleReadonly, &IID_IToggleReadonly, {"*", nullptr}},
    {"RemoveJunk", &CLSID_RemoveJunk, &IID_IRemoveJunk, {"Folder", "Directory\\Background"}},
};
const char kApprovedKey[] = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

// Every key that registration writes, with everything below it, and the
// approval values, as each view shows them, sorted.  Both views show the
// keys they share.
std::string Registered() {
    std::vector<std::string> lines;
    for (const std::string view : {"32", "64"}) {
        const std::string classes = "HKCR" + view + "\\";
        std::vector<std::string> keys = {classes + "TypeLib\\" + Text(LIBID_wyxExtensions)};
        for (const Handler& handler : kHandlers) {
            const std::string progId = classes + "wyxExtensions." + handler.name;
            keys.insert(keys.end(), {progId, progId + ".1", classes + "CLSID\\" + Text(*handler.clsid),
                                     classes + "Interface\\" + Text(*handler.dual)});
            for (const char* type : handler.types) {
                if (type != nullptr) {
                    keys.push_back(classes + type + "\\ShellEx\\ContextMenuHandlers\\" + handler.name);
                }
            }
            const std::string approved = "HKLM" + view + kApprovedKey;
            const std::vector<RegistryNode> approval = ReadKeyTree(approved);
            for (const RegistryValue& value : approval.empty() ? std::vector<RegistryValue>() : approval[0].values) {
                if (lstrcmpiA(value.name.c_str(), Text(*handler.clsid).c_str()) == 0) {
                    lines.push_back(ValueLine(approved, value));
                }
            }
        }
        keys.push_back("HKCU" + view + "\\Software\\WYX\\WYX Extensions");
        for (const std::string& key : keys) {
            for (const std::string& line : LinesOf(KeyTreeText(key))) {
                lines.push_back(line);
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    return Lines(lines);
}

// The lines of later written over those of first, as the registry holds
// them: a value that both write ("KEY : NAME = ...") is later's.
std::string WrittenOver(const std::string& first, const std::string& later) {
    std::map<std::string, std::string> lines;
    for (const std::string* text : {&first, &later}) {
        for (const std::string& line : LinesOf(*text)) {
            lines[line.substr(0, line.find(" = "))] = line;
        }
    }
    std::vector<std::string> sorted;
    for (const auto& entry : lines) {
        sorted.push_back(entry.second);
    }
    std::sort(sorted.begin(), sorted.end());
    return Lines(sorted);
}

// The registry whole, where software registers: both software hives as the
// 64-bit view shows them, the 32-bit view below their Wow6432Node, without
// the tests' own user-registry sandboxes.
std::vector<std::string> SoftwareLines() {
    std::vector<std::string> lines;
    for (const char* root : {"HKLM64\\Software", "HKCU64\\Software"}) {
        for (const std::string& line : LinesOf(KeyTreeText(root))) {
            if (line.rfind("HKCU64\\Software\\wyx-tests", 0) != 0) {
                lines.push_back(line);
            }
        }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// What changed between two pictures of the registry, each sorted: the lines
// added, each with "+", and those taken away, each with "-".
std::string Changes(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::vector<std::string> added, removed;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
    std::string text;
    for (const std::string& line : added) {
        text += "+" + line;
    }
    for (const std::string& line : removed) {
        text += "-" + line;
    }
    return text;
}

// The lines by which a registry text differs from the one expected; empty
// when they are the same.
std::string Difference(const std::string& expected, const std::string& actual) {
    return Changes(LinesOf(expected), LinesOf(actual));
}

// ---- The shell's part

// The four kinds of item, each with the items its menu must hold.
struct MenuKind {
    const char* name;
    Arguments (*make)(const TempFolder& folder);
    std::vector<std::string> items;
};

std::string Library(const TempFolder& folder) {
    for (const char* category : {"Music\\Rock", "Music\\Jazz"}) {
        folder.Folder(category);
    }
    return folder.File("Music\\Everything\\One.mp3");
}

const MenuKind kMenuKinds[] = {
    {"FolderBackground", [](const TempFolder& folder) { return Arguments{"--background", folder.Folder("Project")}; },
     {"Make Directory!", "Remove Junk!"}},
    {"Folder", [](const TempFolder& folder) { return Arguments{folder.Folder("Project")}; },
     {"Make Directory!", "Remove Junk!"}},
    {"PlainFile", [](const TempFolder& folder) { return Arguments{folder.File("notes.txt")}; }, {"RO!", "RW!"}},
    {"Song", [](const TempFolder& folder) { return Arguments{Library(folder)}; },
     {"RO!", "RW!", "De3Dodazi >", "Rock", "Jazz"}},
};

// Each command run through a host with --invoke and --yes, judged on disk.
struct Command {
    const char* item;
    // Makes what the command works on; gives the host's arguments after
    // --invoke ITEM --yes.
    Arguments (*make)(const TempFolder& folder);
    // Whether the disk shows the command's effect.
    bool (*done)(const TempFolder& folder);
};

const Command kCommands[] = {
    {"RO!", [](const TempFolder& folder) { return Arguments{folder.File("notes.txt")}; },
     [](const TempFolder& folder) { return (Attributes(folder / "notes.txt") & FILE_ATTRIBUTE_READONLY) != 0; }},
    {"RW!", [](const TempFolder& folder) { return Arguments{folder.File("fixed.txt", "x", FILE_ATTRIBUTE_READONLY)}; },
     [](const TempFolder& folder) { return (Attributes(folder / "fixed.txt") & FILE_ATTRIBUTE_READONLY) == 0; }},
    {"Remove Junk!",
     [](const TempFolder& folder) {
         folder.File("Project\\Project.ncb");
         folder.File("Project\\readme.txt");
         return Arguments{"--background", folder / "Project"};
     },
     [](const TempFolder& folder) {
         return !Exists(folder / "Project\\Project.ncb") && Exists(folder / "Project\\readme.txt");
     }},
    {"De3Dodazi/Rock", [](const TempFolder& folder) { return Arguments{Library(folder)}; },
     [](const TempFolder& folder) { return Exists(folder / "Music\\Rock\\One.mp3"); }},
    {"Make Directory!",
     [](const TempFolder& folder) { return Arguments{"--name", "Reports", "--background", folder.Folder("Work")}; },
     [](const TempFolder& folder) {
         const DWORD attributes = Attributes(folder / "Work\\Reports");
         return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
     }},
};

// .mp3 files are of the type Winamp.File, as a media player would have it;
// HKCU\Software\WYX, which unregistration leaves, is there from the start.
class SideBySide : public testing::Test {
protected:
    SideBySide() : userHadWyx_(KeyExists("HKCU\\Software\\WYX")) {
        WriteText("HKCR\\.mp3", "", "Winamp.File");
        HKEY wyx = nullptr;
        if (!userHadWyx_ && RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\WYX", 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &wyx, nullptr) == ERROR_SUCCESS) {
            RegCloseKey(wyx);
        }
    }
    ~SideBySide() override {
        Regsvr32(kDll32, true);
        Regsvr32(kDll64, true);
        DeleteKeyTree("HKCR\\.mp3");  // mp3_ then puts back what was there
        if (!userHadWyx_) {
            RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\WYX");  // only when it is empty
        }
    }
    // What each DLL registers when it is alone.
    void SetUp() override {
        ASSERT_EQ("", Registered()) << "the prefix holds an earlier registration";
        for (const Twin* twin : {&kDll64, &kDll32}) {
            ASSERT_EQ(0u, Regsvr32(*twin)) << twin->name;
            alone_[twin] = Registered();
            ASSERT_NE("", alone_[twin]);
            ASSERT_EQ(0u, Regsvr32(*twin, true)) << twin->name;
            ASSERT_EQ("", Registered()) << twin->name << " alone leaves nothing behind";
        }
    }

    // Each host's menu of every kind of item: the full menu through the
    // host of a registered DLL, the same through both, and no handler at
    // all through the other.
    void ExpectMenus(bool registered64, bool registered32) {
        for (const MenuKind& kind : kMenuKinds) {
            SCOPED_TRACE(kind.name);
            TempFolder folder;
            const Arguments arguments = kind.make(folder);
            std::string shown;
            for (const Twin* twin : {&kDll64, &kDll32}) {
                SCOPED_TRACE(twin->name);
                const ProgramRun run = RunHost(*twin, arguments);
                ASSERT_TRUE(run.finished) << run;
                if (!(twin == &kDll64 ? registered64 : registered32)) {
                    EXPECT_EQ(1u, run.exitCode) << run;
                    EXPECT_NE(std::string::npos, run.err.find("no context-menu handler is registered")) << run;
                    continue;
                }
                EXPECT_EQ(0u, run.exitCode) << run;
                for (const std::string& item : kind.items) {
                    EXPECT_NE(std::string::npos, run.out.find("  " + item + "  [id ")) << item << "\n" << run;
                }
                if (shown.empty()) {
                    shown = run.out;
                } else {
                    EXPECT_EQ(shown, run.out) << "both hosts show the same menu";
                }
            }
        }
    }

    // Every command through the host of twin, each judged on disk.
    void ExpectCommands(const Twin& twin) {
        for (const Command& command : kCommands) {
            SCOPED_TRACE(std::string(twin.name) + " host, " + command.item);
            TempFolder folder;
            Arguments arguments = {"--invoke", command.item, "--yes"};
            for (const std::string& argument : command.make(folder)) {
                arguments.push_back(argument);
            }
            // The shell's trash of this run, on the same volume as its items.
            const ProgramRun run = RunHost(twin, arguments, {{"XDG_DATA_HOME", UnixPath(folder.Folder("share"))}});
            ASSERT_TRUE(run.finished) << run;
            EXPECT_EQ(0u, run.exitCode) << run;
            EXPECT_TRUE(command.done(folder)) << run;
        }
    }

    bool userHadWyx_;
    RemovedKey mp3_{"HKCR\\.mp3"};
    std::map<const Twin*, std::string> alone_;
};

class SideBySideOrder : public SideBySide, public testing::WithParamInterface<const Twin*> {};

TEST_P(SideBySideOrder, BothRegisteredHoldWhatEachRegistersAloneAndBothHostsShowTheFullMenus) {
    const Twin& first = *GetParam();
    const Twin& later = &first == &kDll64 ? kDll32 : kDll64;
    ASSERT_EQ(0u, Regsvr32(first));
    ASSERT_EQ(0u, Regsvr32(later));
    const std::string both = Registered();
    EXPECT_EQ("", Difference(WrittenOver(alone_[&first], alone_[&later]), both));

    ASSERT_EQ(0u, Regsvr32(later)) << "again";
    EXPECT_EQ("", Difference(both, Registered())) << "registering one twice changes nothing";

    ExpectMenus(true, true);
}

INSTANTIATE_TEST_SUITE_P(, SideBySideOrder, testing::Values(&kDll32, &kDll64),
                         [](const testing::TestParamInfo<const Twin*>& info) {
                             return info.param == &kDll32 ? "ThirtyTwoFirst" : "SixtyFourFirst";
                         });

TEST_F(SideBySide, UnregisteringOneLeavesTheOtherWholeAndTheLastLeavesNothing) {
    const std::vector<std::string> before = SoftwareLines();
    ASSERT_EQ(0u, Regsvr32(kDll32));
    ASSERT_EQ(0u, Regsvr32(kDll64));

    {
        SCOPED_TRACE("the 32-bit DLL unregistered");
        ASSERT_EQ(0u, Regsvr32(kDll32, true));
        EXPECT_EQ("", Difference(alone_[&kDll64], Registered()));
        ExpectMenus(true, false);
        ExpectCommands(kDll64);
    }
    {
        SCOPED_TRACE("the 32-bit DLL registered again, the 64-bit one unregistered");
        ASSERT_EQ(0u, Regsvr32(kDll32));
        ASSERT_EQ(0u, Regsvr32(kDll64, true));
        EXPECT_EQ("", Difference(alone_[&kDll32], Registered()));
        ExpectMenus(false, true);
        ExpectCommands(kDll32);
    }
    {
        SCOPED_TRACE("both unregistered");
        ASSERT_EQ(0u, Regsvr32(kDll32, true));
        EXPECT_EQ("", Registered());
        EXPECT_EQ("", Changes(before, SoftwareLines())) << "the registry is as it was before, whole";
    }
}

}  // namespace
