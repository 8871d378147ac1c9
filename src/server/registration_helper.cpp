// wyxRegistration.exe, the setup's helper: the DLL's own registration code
// and resources (scripts, type library) built into a program of the DLL's
// bitness, for what the setup cannot ask of a DLL that is gone.
//
//     wyxRegistration.exe /kept-keys FILE
//         writes into FILE the keys that registration creates where they are
//         missing and unregistration leaves, one a line ("HKCR\Folder", ...,
//         "HKCU\Software\WYX"), a key before those below it;
//     wyxRegistration.exe /unregister
//         removes the registration of its bitness's view as the DLL's own
//         DllUnregisterServer does (the keys that both views share stay
//         while the other view still serves the classes), whether or not
//         the registered DLL is still there.
//
// Exit code 0 when done, 1 when FILE cannot be written, 2 for a command
// line of another form.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "server/class_entry.h"
#include "server/registration.h"
#include "server/server_module.h"

namespace {

int WriteKeptKeys(const wchar_t* file) {
    std::string text;
    for (const std::string& key : KeptKeys()) {
        text += key + "\r\n";
    }
    HANDLE out = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    const bool done = WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                      written == text.size();
    return CloseHandle(out) && done ? 0 : 1;
}

int Run(int count, wchar_t** arguments) {
    if (count == 3 && lstrcmpiW(arguments[1], L"/kept-keys") == 0) {
        return WriteKeptKeys(arguments[2]);
    }
    if (count == 2 && lstrcmpiW(arguments[1], L"/unregister") == 0) {
        UnregisterServer(true);
        return 0;
    }
    return 2;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int exitCode = 2;
    try {
        // The scripts and the type library are this program's resources.
        ServerModule::Startup(instance, g_classTable);
        const HRESULT com = CoInitialize(nullptr);
        int count = 0;
        wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
        if (arguments != nullptr) {
            exitCode = Run(count, arguments);
            LocalFree(arguments);
        }
        if (SUCCEEDED(com)) {
            CoUninitialize();
        }
        ServerModule::Shutdown(false);
    } catch (...) {
        exitCode = 1;
    }
    return exitCode;
}
