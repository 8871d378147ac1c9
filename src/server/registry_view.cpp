#include "server/registry_view.h"

#include <objbase.h>

#include "server/class_entry.h"
#include "platform/registry_key.h"
#include "server/server_module.h"

REGSAM OtherRegistryView() {
#ifdef _WIN64
    return KEY_WOW64_32KEY;
#else
    // Only a 32-bit process on 64-bit Windows has another view.  The flag is
    // never passed where the system does not know it: Windows 2000 (and 32-bit
    // XP before its second service pack) lacks IsWow64Process, and has no
    // 64-bit view either.
    typedef BOOL(WINAPI * IsWow64ProcessFunction)(HANDLE, BOOL*);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto isWow64Process = reinterpret_cast<IsWow64ProcessFunction>(reinterpret_cast<void (*)()>(
        kernel == nullptr ? nullptr : GetProcAddress(kernel, "IsWow64Process")));
    BOOL wow64 = FALSE;
    if (isWow64Process == nullptr || !isWow64Process(GetCurrentProcess(), &wow64) || !wow64) {
        return 0;
    }
    return KEY_WOW64_64KEY;
#endif
}

std::string GuidText(REFGUID guid) {
    wchar_t wide[40] = {};
    StringFromGUID2(guid, wide, 40);
    std::string text;
    for (const wchar_t* c = wide; *c != L'\0'; ++c) {
        text += static_cast<char>(*c);  // braces, hex digits and hyphens only
    }
    return text;
}

std::string ClassKeyOf(REFCLSID clsid) { return "CLSID\\" + GuidText(clsid); }

bool OtherViewHasClassesKey(const std::string& path) {
    const REGSAM view = OtherRegistryView();
    RegistryKey key;
    return view != 0 && key.Open(HKEY_CLASSES_ROOT, path.c_str(), KEY_QUERY_VALUE | view) == ERROR_SUCCESS;
}

bool OtherViewServesClass(const std::string& classKey) {
    return OtherViewHasClassesKey(classKey + "\\InprocServer32");
}

bool OtherViewServesAnyClass() {
    for (const ClassEntry* entry = g_classTable; entry->clsid != nullptr; ++entry) {
        if (entry->updateRegistry != nullptr && OtherViewServesClass(ClassKeyOf(*entry->clsid))) {
            return true;
        }
    }
    return false;
}
