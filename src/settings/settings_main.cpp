// wyxExtensions.exe: the settings window, or the preview for scripts.
#include <windows.h>
#include <shellapi.h>
#include <objbase.h>

#include "platform/wide_text.h"
#include "settings/preview_command.h"
#include "settings/settings_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    try {
        int count = 0;
        LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
        std::vector<std::string> arguments;
        for (int k = 1; words != nullptr && k < count; ++k) {
            arguments.push_back(Utf8(words[k]));
        }
        LocalFree(words);
        const SettingsOptions options = ParseSettingsOptions(arguments);
        if (options.mode != SettingsOptions::Mode::kWindow) {
            return RunSettingsCommand(options);
        }
        // The folder browser and the shell's file operation want COM.
        const HRESULT com = CoInitialize(nullptr);
        const int code = RunSettingsWindow(instance, show);
        if (SUCCEEDED(com)) {
            CoUninitialize();
        }
        return code;
    } catch (...) {
        return 3;
    }
}
