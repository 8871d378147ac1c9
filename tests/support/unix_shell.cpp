#include "support/unix_shell.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "platform/wide_text.h"

namespace {

std::string UniqueName(const char* stem) {
    static LONG counter = 0;
    return std::string(stem) + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(InterlockedIncrement(&counter));
}

std::string ReadWhole(const std::string& path) {
    std::ifstream file(Wide(path).c_str(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

bool RunUnixShell(const std::string& folder, const std::string& script) {
    const std::string marker = UniqueName(".wyx-sh-");
    const std::string markerPath = folder + "\\" + marker;
    std::wstring line = Wide("sh -c \"" + script + "; echo $? > " + marker + ".tmp && mv " +
                             marker + ".tmp " + marker + "\"");
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(L"Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                        Wide(folder).c_str(), &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int waited = 0; waited < 3000; ++waited) {
        if (GetFileAttributesW(Wide(markerPath).c_str()) != INVALID_FILE_ATTRIBUTES) {
            const std::string status = ReadWhole(markerPath);
            DeleteFileW(Wide(markerPath).c_str());
            return status == "0\n";
        }
        Sleep(10);
    }
    return false;
}

std::string UnixSnapshot(const std::string& folder, const std::string& skipped) {
    const std::string output = UniqueName(".wyx-snapshot-");
    const std::string prune = "-name '.wyx-*' -prune" +
                              (skipped.empty() ? std::string() : " -o -path './" + skipped + "' -prune");
    const std::string script = "{ find . -mindepth 1 \\( " + prune + " \\) -o -printf '%y %p -> %l\\n';"
                               " find . \\( " + prune + " \\) -o -type f -exec sha1sum {} + ; }"
                               " | LC_ALL=C sort > " + output;
    if (!RunUnixShell(folder, script)) {
        return "(no snapshot)";
    }
    const std::string path = folder + "\\" + output;
    const std::string snapshot = ReadWhole(path);
    DeleteFileW(Wide(path).c_str());
    return snapshot;
}
