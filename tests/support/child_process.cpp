#include "support/child_process.h"

#include <algorithm>

#include "platform/wide_text.h"

namespace {

const DWORD kTimeoutMs = 60000;

std::string WithoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Appends what the pipe holds now, without waiting for more.
void Drain(HANDLE pipe, std::string* text) {
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(pipe, buffer, std::min<DWORD>(available, sizeof buffer), &read, nullptr) || read == 0) {
            return;
        }
        text->append(buffer, read);
    }
}

// This process's environment with the given variables set, as a wide block.
std::wstring EnvironmentWith(const Variables& variables) {
    std::wstring block;
    WCHAR* strings = GetEnvironmentStringsW();
    for (const WCHAR* entry = strings; *entry != L'\0'; entry += lstrlenW(entry) + 1) {
        const std::wstring line = entry;
        bool replaced = false;
        for (const auto& variable : variables) {
            replaced = replaced ||
                       lstrcmpiW(line.substr(0, line.find(L'=')).c_str(), Wide(variable.first).c_str()) == 0;
        }
        if (!replaced) {
            block += line + L'\0';
        }
    }
    FreeEnvironmentStringsW(strings);
    for (const auto& variable : variables) {
        block += Wide(variable.first + "=" + variable.second) + L'\0';
    }
    return block + L'\0';
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const ProgramRun& run) {
    return stream << "exit " << run.exitCode << (run.finished ? "" : " (timed out)") << "\n--- stdout\n"
                  << run.out << "--- stderr\n"
                  << run.err << "---";
}

// Runs a program with its output and errors in pipes of their own, reading
// both while it runs; kills it when it takes longer than the timeout.  The
// command line is wide, as Explorer starts a program, so that every name
// reaches it whole.
ProgramRun RunProgram(const std::string& program, const Arguments& arguments, const Variables& variables) {
    std::string command = "\"" + program + "\"";
    for (const std::string& argument : arguments) {
        command += " \"" + argument + "\"";  // no argument here holds a quote or ends in a backslash
    }
    return RunCommandLine(command, variables);
}

ProgramRun RunCommandLine(const std::string& command, const Variables& variables, HANDLE token) {
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    CreatePipe(&outRead, &outWrite, &inheritable, 0);
    CreatePipe(&errRead, &errWrite, &inheritable, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                               OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process = {};
    std::wstring environment = variables.empty() ? std::wstring() : EnvironmentWith(variables);
    std::wstring commandLine = Wide(command);
    ProgramRun run;
    void* block = environment.empty() ? nullptr : &environment[0];
    const BOOL started =
        token != nullptr
            ? CreateProcessAsUserW(token, nullptr, &commandLine[0], nullptr, nullptr, TRUE,
                                   CREATE_UNICODE_ENVIRONMENT, block, nullptr, &startup, &process)
            : CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, block,
                             nullptr, &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    CloseHandle(input);
    if (started) {
        CloseHandle(process.hThread);
        const DWORD start = GetTickCount();
        for (;;) {
            Drain(outRead, &run.out);
            Drain(errRead, &run.err);
            if (WaitForSingleObject(process.hProcess, 20) == WAIT_OBJECT_0) {
                run.finished = true;
                break;
            }
            if (GetTickCount() - start > kTimeoutMs) {
                TerminateProcess(process.hProcess, 255);
                WaitForSingleObject(process.hProcess, 5000);
                break;
            }
        }
        Drain(outRead, &run.out);
        Drain(errRead, &run.err);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hProcess);
    } else {
        run.err = "cannot start " + command;
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    run.out = WithoutCarriageReturns(run.out);
    run.err = WithoutCarriageReturns(run.err);
    return run;
}

std::string UnixPath(const std::string& path) {
    using ToUnix = char*(CDECL*)(const WCHAR*);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = toUnix != nullptr ? toUnix(Wide(path).c_str()) : nullptr;
    std::string result = unix != nullptr ? unix : "";
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}
