#include "settings/preview_command.h"

#include <windows.h>

#include "platform/find_handle.h"
#include "platform/wide_text.h"
#include "junk/junk_preview.h"
#include "settings/console.h"
#include "settings/installation_status.h"
#include "settings/patterns_report.h"
#include "settings/preview_report.h"

namespace {

// A folder named relative to the current one, made whole as the platform
// would make it; an absolute one as it is.
std::string WholePath(const std::string& folder) {
    const bool absolute = (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\') ||
                          folder.compare(0, 2, "\\\\") == 0;
    if (absolute) {
        return folder;
    }
    const std::wstring wide = Wide(folder);
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return folder;
    }
    std::wstring whole(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, &whole[0], nullptr);
    whole.resize(size);
    return Utf8(whole);
}

}  // namespace

bool WriteTextFile(const std::string& path, const std::string& text) {
    FileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.valid() && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

int RunSettingsCommand(const SettingsOptions& options) {
    switch (options.mode) {
        case SettingsOptions::Mode::kUsage:
            WriteOut(kSettingsUsage);
            return kExitDone;
        case SettingsOptions::Mode::kWrong:
            WriteOut("wyxExtensions: " + options.fault + "\n\n" + kSettingsUsage, STD_ERROR_HANDLE);
            return kExitWrongOption;
        case SettingsOptions::Mode::kStatus:
            WriteOut(StatusText(InstallationStatus()));
            return kExitDone;
        case SettingsOptions::Mode::kWindow:
        case SettingsOptions::Mode::kPreview:
        case SettingsOptions::Mode::kPatterns:
            break;
    }
    JunkPatterns patterns;
    const JunkSettingsSource source = ReadJunkSettings(patterns);
    if (options.mode == SettingsOptions::Mode::kPatterns) {
        WriteOut(PatternsText(source, patterns));
        return kExitDone;
    }
    std::vector<PreviewItem> items;
    const std::string folder = WholePath(options.folder);
    const DWORD start = GetTickCount();
    if (PreviewJunk(folder, patterns, &items) == PreviewOutcome::kUnreadable) {
        WriteOut("wyxExtensions: the folder " + folder + " cannot be read\n", STD_ERROR_HANDLE);
        return kExitUnreadable;
    }
    const double seconds = (GetTickCount() - start) / 1000.0;
    if (options.csv.empty()) {
        WriteOut(PreviewLines(items, seconds));
        return kExitDone;
    }
    if (!WriteTextFile(options.csv, PreviewCsv(items))) {
        WriteOut("wyxExtensions: the file " + options.csv + " cannot be written\n", STD_ERROR_HANDLE);
        return kExitUnreadable;
    }
    WriteOut(PreviewTotals(items) + " written to " + options.csv + "\n");
    return kExitDone;
}
