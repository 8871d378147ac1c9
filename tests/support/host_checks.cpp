#include "support/host_checks.h"

#include <gtest/gtest.h>

std::string HostBeside(const std::string& dll) { return dll.substr(0, dll.rfind('\\')) + "\\wyx_host.exe"; }

namespace {

std::string Library(const TempFolder& folder) {
    for (const char* category : {"Music\\Rock", "Music\\Jazz"}) {
        folder.Folder(category);
    }
    return folder.File("Music\\Everything\\One.mp3");
}

}  // namespace

const std::vector<MenuKind> kMenuKinds = {
    {"FolderBackground", [](const TempFolder& folder) { return Arguments{"--background", folder.Folder("Project")}; },
     {"Make Directory!", "Remove Junk!"}},
    {"Folder", [](const TempFolder& folder) { return Arguments{folder.Folder("Project")}; },
     {"Make Directory!", "Remove Junk!"}},
    {"PlainFile", [](const TempFolder& folder) { return Arguments{folder.File("notes.txt")}; }, {"RO!", "RW!"}},
    {"Song", [](const TempFolder& folder) { return Arguments{Library(folder)}; },
     {"RO!", "RW!", "De3Dodazi >", "Rock", "Jazz"}},
};

void ExpectMenuItems(const ProgramRun& run, const MenuKind& kind) {
    ASSERT_TRUE(run.finished) << run;
    EXPECT_EQ(0u, run.exitCode) << run;
    for (const std::string& item : kind.items) {
        EXPECT_NE(std::string::npos, run.out.find("  " + item + "  [id ")) << item << "\n" << run;
    }
}

const std::vector<HostCommand> kHostCommands = {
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

void ExpectCommandDone(const std::string& host, const HostCommand& command) {
    SCOPED_TRACE(command.item);
    TempFolder folder;
    Arguments arguments = {"--invoke", command.item, "--yes"};
    for (const std::string& argument : command.make(folder)) {
        arguments.push_back(argument);
    }
    // The shell's trash of this run, on the same volume as its items.
    const ProgramRun run = RunProgram(host, arguments, {{"XDG_DATA_HOME", UnixPath(folder.Folder("share"))}});
    ASSERT_TRUE(run.finished) << run;
    EXPECT_EQ(0u, run.exitCode) << run;
    EXPECT_TRUE(command.done(folder)) << run;
}
