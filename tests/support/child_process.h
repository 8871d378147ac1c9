// Runs a Windows program as a child process, the way a person's shell or an
// installer would, with what it prints read from pipes of its own.
#ifndef WYX_TESTS_CHILD_PROCESS_H
#define WYX_TESTS_CHILD_PROCESS_H

#include <windows.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

using Arguments = std::vector<std::string>;
using Variables = std::vector<std::pair<std::string, std::string>>;

// What one run of a child process printed, and how it ended.
struct ProgramRun {
    bool finished = false;  // false: killed after the timeout
    DWORD exitCode = STILL_ACTIVE;
    std::string out;  // the bytes printed (UTF-8), line ends as "\n"
    std::string err;
};

std::ostream& operator<<(std::ostream& stream, const ProgramRun& run);

// Runs a program with its output and errors in pipes of their own, reading
// both while it runs, and the given variables set in its environment; kills
// it when it takes longer than a minute.  The command line is wide, as
// Explorer starts a program, so that every name (UTF-8 here) reaches it whole.
ProgramRun RunProgram(const std::string& program, const Arguments& arguments, const Variables& variables = {});

// The same with a command line as it stands (an uninstall command from the
// registry, say), started with the given access token when there is one.
ProgramRun RunCommandLine(const std::string& commandLine, const Variables& variables = {}, HANDLE token = nullptr);

// The Unix path under which Wine keeps a Windows path.
std::string UnixPath(const std::string& path);

#endif
