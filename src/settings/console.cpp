#include "settings/console.h"

#include "platform/wide_text.h"

namespace {

// The console of the process that started this one, attached once; the call
// is looked up, as Windows 2000 has none.
void AttachParentConsole() {
    static bool tried = false;
    if (tried) {
        return;
    }
    tried = true;
    typedef BOOL(WINAPI * AttachConsoleFunction)(DWORD process);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    AttachConsoleFunction attach =
        kernel == nullptr ? nullptr
                          : reinterpret_cast<AttachConsoleFunction>(
                                reinterpret_cast<void*>(GetProcAddress(kernel, "AttachConsole")));
    if (attach != nullptr) {
        attach(static_cast<DWORD>(-1));  // ATTACH_PARENT_PROCESS
    }
}

bool Usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void WriteOut(const std::string& text, DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (!Usable(handle)) {
        AttachParentConsole();
        handle = GetStdHandle(which);
        if (!Usable(handle)) {
            return;
        }
    }
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(handle, &mode)) {
        std::wstring lines;
        for (wchar_t c : Wide(text)) {
            if (c == L'\n') lines += L'\r';
            lines += c;
        }
        WriteConsoleW(handle, lines.c_str(), static_cast<DWORD>(lines.size()), &written, nullptr);
        return;
    }
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
