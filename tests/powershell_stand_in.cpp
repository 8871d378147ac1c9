// Stands in for Windows PowerShell where the setup's tests put it (Wine has
// no package deployment): each call appends its command line, as UTF-8, as
// one line to the file that WYX_STAND_IN_RECORD names, and after it, for each
// argument that names a folder, a line "  FOLDER: NAME NAME ..." of the files
// in that folder, in order.  It ends with the exit code that
// WYX_STAND_IN_EXITS gives for the call ("0,7": the first call 0, the second
// 7, any later one 0), or with 9 when the script after -File is missing.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) {
        return "";
    }
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string text(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &text[0], size, nullptr, nullptr);
    return text;
}

std::wstring Variable(const wchar_t* name) {
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? value : L"";
}

bool Append(const std::wstring& path, const std::string& text) {
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool done = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                      written == text.size();
    CloseHandle(file);
    return done;
}

// The calls recorded before this one in the file record: the lines that
// hold a command line (the others start with a blank).
int CallsBefore(const std::wstring& record) {
    int calls = 0;
    if (FILE* file = _wfopen(record.c_str(), L"rb")) {
        bool lineStart = true;
        for (int c; (c = fgetc(file)) != EOF; lineStart = c == '\n') {
            calls += lineStart && c != ' ';
        }
        fclose(file);
    }
    return calls;
}

// The exit code for call number call (0 the first) of the list "0,7".
int ExitCodeOf(const std::wstring& list, int call) {
    std::wstring::size_type start = 0;
    for (int index = 0; start <= list.size(); ++index) {
        std::wstring::size_type comma = list.find(L',', start);
        comma = comma == std::wstring::npos ? list.size() : comma;
        if (index == call) {
            return _wtoi(list.substr(start, comma - start).c_str());
        }
        start = comma + 1;
    }
    return 0;
}

// "  FOLDER: NAME NAME ...\n" of the files in folder, sorted.
std::string Listing(const std::wstring& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                names.push_back(Utf8(entry.cFileName));
            }
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    std::sort(names.begin(), names.end());
    std::string line = "  " + Utf8(folder) + ":";
    for (const std::string& name : names) {
        line += " " + name;
    }
    return line + "\n";
}

}  // namespace

int main() {
    const std::wstring record = Variable(L"WYX_STAND_IN_RECORD");
    if (record.empty()) {
        return 8;
    }
    const int call = CallsBefore(record);
    std::string text = Utf8(GetCommandLineW()) + "\n";
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    bool scriptMissing = true;
    for (int index = 1; arguments != nullptr && index < count; ++index) {
        const DWORD attributes = GetFileAttributesW(arguments[index]);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            text += Listing(arguments[index]);
        }
        if (lstrcmpiW(arguments[index - 1], L"-File") == 0) {
            scriptMissing = attributes == INVALID_FILE_ATTRIBUTES;
        }
    }
    LocalFree(arguments);
    if (!Append(record, text)) {
        return 8;
    }
    return scriptMissing ? 9 : ExitCodeOf(Variable(L"WYX_STAND_IN_EXITS"), call);
}
