#include "settings/installation_status.h"

#include <windows.h>

#include "platform/wide_text.h"
#include "server/handler_keys.h"
#include "platform/registry_key.h"
#include "wyxExtensions.h"

namespace {

const char kRunSetup[] = "run the setup again";
const char kApprovedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";

struct View {
    const char* name;  // "64-bit"
    REGSAM flag;       // opens the key in that view
};

std::string GuidText(REFGUID guid) {
    WCHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return Utf8(text);
}

bool IsWow64() {
    typedef BOOL(WINAPI * IsWow64Function)(HANDLE process, PBOOL wow64);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    IsWow64Function isWow64 = kernel == nullptr ? nullptr
                                                : reinterpret_cast<IsWow64Function>(reinterpret_cast<void*>(
                                                      GetProcAddress(kernel, "IsWow64Process")));
    BOOL wow64 = FALSE;
    return isWow64 != nullptr && isWow64(GetCurrentProcess(), &wow64) && wow64;
}

std::vector<View> Views() {
    if (sizeof(void*) == 8 || IsWow64()) {
        return {{"64-bit", KEY_WOW64_64KEY}, {"32-bit", KEY_WOW64_32KEY}};
    }
    return {{"32-bit", 0}};
}

// A text value, or false when the key or the value is missing.
bool ReadText(HKEY root, const std::string& path, const wchar_t* name, REGSAM view, std::string* text) {
    RegistryKey key;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    if (key.Open(root, path.c_str(), KEY_READ | view) != ERROR_SUCCESS ||
        key.QueryValueData(name, &type, &data) != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return false;
    }
    std::wstring wide(data.size() / sizeof(wchar_t), L'\0');
    if (!wide.empty()) {
        memcpy(&wide[0], data.data(), wide.size() * sizeof(wchar_t));
    }
    *text = Utf8(wide.c_str());
    return true;
}

std::string FileVersion(const std::string& path) {
    std::wstring wide = Wide(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(&wide[0], &ignored);
    std::vector<BYTE> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(&wide[0], 0, size, block.data()) ||
        !VerQueryValueW(block.data(), const_cast<wchar_t*>(L"\\"), reinterpret_cast<void**>(&info), &length) ||
        info == nullptr) {
        return "unknown";
    }
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) +
           "." + std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

void ClassLines(const View& view, std::vector<StatusLine>* lines) {
    for (const HandlerKeys& handler : kHandlerKeys) {
        const std::string what = std::string("The ") + view.name + " " + handler.name + " class";
        std::string dll;
        if (!ReadText(HKEY_CLASSES_ROOT, "CLSID\\" + GuidText(*handler.clsid) + "\\InprocServer32", L"", view.flag, &dll)) {
            lines->push_back({false, what + " is not registered in the " + view.name + " registry view",
                              std::string(kRunSetup) + " (it registers the " + view.name + " DLL)"});
            continue;
        }
        if (GetFileAttributesW(Wide(dll).c_str()) == INVALID_FILE_ATTRIBUTES) {
            lines->push_back({false, what + " is registered, but its DLL " + dll + " is missing",
                              std::string(kRunSetup) + " (it puts the DLL back)"});
            continue;
        }
        lines->push_back({true, what + " is registered: " + dll + ", version " + FileVersion(dll), ""});
    }
    std::string approval;
    const std::string approvalWhat = std::string("The shell's approval of the ") + view.name + " De3Dodazi class";
    if (ReadText(HKEY_LOCAL_MACHINE, kApprovedKey, Wide(GuidText(CLSID_DE3Dodazi)).c_str(), view.flag, &approval)) {
        lines->push_back({true, approvalWhat + " is there", ""});
    } else {
        lines->push_back({false, approvalWhat + " is missing (where only approved extensions run, it is not shown)",
                          kRunSetup});
    }
}

// The handler keys: one key that both views share.
void HandlerKeyLines(std::vector<StatusLine>* lines) {
    for (const HandlerKeys& handler : kHandlerKeys) {
        for (const char* const* type = handler.types; type != handler.types + 3 && *type != nullptr; ++type) {
            const std::string key = std::string(*type) + "\\ShellEx\\ContextMenuHandlers\\" + handler.name;
            std::string clsid;
            const std::string what = std::string("The handler key HKEY_CLASSES_ROOT\\") + key;
            if (!ReadText(HKEY_CLASSES_ROOT, key, L"", 0, &clsid)) {
                lines->push_back({false, what + " is missing: the shell offers no " + handler.name + " there",
                                  kRunSetup});
            } else if (lstrcmpiW(Wide(clsid).c_str(), Wide(GuidText(*handler.clsid)).c_str()) != 0) {
                lines->push_back({false, what + " names another class, " + clsid, kRunSetup});
            } else {
                lines->push_back({true, what + " is there", ""});
            }
        }
    }
    std::string type;
    if (!ReadText(HKEY_CLASSES_ROOT, ".mp3", L"", 0, &type) || type != "Winamp.File") {
        lines->push_back({false, "Songs (.mp3) are not of the type Winamp.File: De3Dodazi is offered on Winamp.File only",
                          "make Winamp (or a player that names its songs Winamp.File) the player of .mp3 files"});
    }
}

// Windows 11 shows the commands of a handler like these under "Show more
// options", unless the package that carries them is registered.
void Windows11Lines(std::vector<StatusLine>* lines) {
    typedef LONG(WINAPI * VersionFunction)(OSVERSIONINFOW * version);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    VersionFunction getVersion = ntdll == nullptr ? nullptr
                                                  : reinterpret_cast<VersionFunction>(reinterpret_cast<void*>(
                                                        GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (getVersion == nullptr || getVersion(&version) != 0 || version.dwMajorVersion < 10 ||
        version.dwBuildNumber < 22000) {
        return;
    }
    RegistryKey packages;
    bool found = false;
    if (packages.Open(HKEY_CURRENT_USER,
                      "Software\\Classes\\Local Settings\\Software\\Microsoft\\Windows\\CurrentVersion\\AppModel\\"
                      "Repository\\Packages",
                      KEY_READ) == ERROR_SUCCESS) {
        WCHAR name[256];
        for (DWORD k = 0; !found; ++k) {
            DWORD length = 256;
            if (RegEnumKeyExW(packages.Handle(), k, name, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS) {
                break;
            }
            found = _wcsnicmp(name, L"wyxExtensions", 13) == 0;
        }
    }
    lines->push_back(found ? StatusLine{true, "Windows 11: the wyxExtensions package is registered", ""}
                           : StatusLine{false,
                                        "Windows 11: the wyxExtensions package is not registered: the commands "
                                        "stand under \"Show more options\" only",
                                        "install the wyxExtensions package"});
}

}  // namespace

std::vector<StatusLine> InstallationStatus() {
    std::vector<StatusLine> lines;
    const std::vector<View> views = Views();
    if (views.size() == 1) {
        lines.push_back({true, "32-bit Windows: the 32-bit DLL serves everything", ""});
    }
    for (const View& view : views) {
        ClassLines(view, &lines);
    }
    HandlerKeyLines(&lines);
    Windows11Lines(&lines);
    return lines;
}

std::string StatusText(const std::vector<StatusLine>& lines) {
    std::string text;
    for (const StatusLine& line : lines) {
        text += (line.good ? "OK       " : "PROBLEM  ") + line.text;
        if (!line.fix.empty()) {
            text += ": " + line.fix;
        }
        text += "\r\n";
    }
    return text;
}
