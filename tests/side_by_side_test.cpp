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

#include "support/changes.h"
#include "support/child_process.h"
#include "support/host_checks.h"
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

ProgramRun RunHost(const Twin& twin, const Arguments& arguments) { return RunProgram(HostBeside(twin.dll), arguments); }

// ---- The registry

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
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

// The lines by which a registry text differs from the one expected; empty
// when they are the same.
std::string Difference(const std::string& expected, const std::string& actual) {
    return Changes(LinesOf(expected), LinesOf(actual));
}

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
                ExpectMenuItems(run, kind);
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
        for (const HostCommand& command : kHostCommands) {
            SCOPED_TRACE(twin.name);
            ExpectCommandDone(HostBeside(twin.dll), command);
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
