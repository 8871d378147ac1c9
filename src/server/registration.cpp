// DllRegisterServer and DllUnregisterServer: the approval entry of the
// De3Dodazi handler, the classes' registry steps (each class's script and
// what its row adds) and the type library, registered and removed in that
// order; the current user's settings go with the last bitness unregistered.
#include <windows.h>
#include <oleauto.h>

#include <string>

#include "platform/com_ptr.h"
#include "platform/trace.h"
#include "platform/wide_text.h"
#include "server/class_entry.h"
#include "platform/module_path.h"
#include "platform/registry_key.h"
#include "server/registrar.h"
#include "server/registration.h"
#include "server/registry_view.h"
#include "server/server_module.h"
#include "wyxExtensions.h"

namespace {

const char kApprovedKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
const char kApprovedText[] = "De3Dodazi extension";

const char kSettingsParent[] = "Software\\WYX";
const char kSettingsName[] = "WYX Extensions";

// Loads the type library from the module's resources, or else from the
// ".tlb" file beside it; path receives the file that loaded.
HRESULT LoadModuleTypeLibrary(ComPtr<ITypeLib>* library, std::string* path) {
    *path = ModulePath();
    HRESULT hr = LoadTypeLib(Wide(*path).c_str(), library->Put());
    if (FAILED(hr)) {
        std::string::size_type dot = path->rfind('.');
        path->replace(dot == std::string::npos ? path->size() : dot, std::string::npos, ".tlb");
        hr = LoadTypeLib(Wide(*path).c_str(), library->Put());
    }
    return hr;
}

// A system DLL loaded for one call, freed when released.
class LoadedModule {
public:
    explicit LoadedModule(const char* name) : module_(LoadLibraryA(name)) {}
    ~LoadedModule() {
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    FARPROC Find(const char* function) const {
        return module_ != nullptr ? GetProcAddress(module_, function) : nullptr;
    }

private:
    HMODULE module_;
};

HRESULT RegisterTypeLibrary() {
    ComPtr<ITypeLib> library;
    std::string path;
    HRESULT hr = LoadModuleTypeLibrary(&library, &path);
    if (FAILED(hr)) {
        return hr;
    }
    const std::string::size_type separator = path.find_last_of("\\/:");
    std::wstring widePath = Wide(path);
    std::wstring helpDirectory =
        Wide(separator == std::string::npos ? std::string() : path.substr(0, separator + 1));
    return RegisterTypeLib(library.Get(), &widePath[0], &helpDirectory[0]);
}

// The registry name of a type-library platform, as RegisterTypeLib writes it.
const char* PlatformName(SYSKIND platform) {
    switch (platform) {
    case SYS_WIN16: return "win16";
    case SYS_WIN32: return "win32";
    case SYS_MAC: return "mac";
    case SYS_WIN64: return "win64";
    default: return nullptr;
    }
}

// "TypeLib\{LIBID}\MAJOR.MINOR\LCID", the key of the library's version and
// locale that holds one subkey per platform registered.
std::string TypeLibraryLocaleKey(const TLIBATTR& attributes) {
    char key[128];
    wsprintfA(key, "TypeLib\\%s\\%x.%x\\%lx", GuidText(attributes.guid).c_str(), attributes.wMajorVerNum,
              attributes.wMinorVerNum, static_cast<unsigned long>(attributes.lcid));
    return key;
}

// Whether the twin of the other bitness has registered the library for its
// platform ("win64" beside a 32-bit DLL, "win32" beside a 64-bit one).
bool OtherPlatformHolds(const std::string& localeKey) {
    return OtherViewHasClassesKey(localeKey + (sizeof(void*) == 8 ? "\\win32" : "\\win64"));
}

// moduleMayBeGone: the registration may be that of a module of this program
// whose file is gone.  The platform finds the library's interfaces in the
// library as it was registered, read from the file it was registered from:
// this module registers it first, so that its registration goes whole.
void UnregisterTypeLibrary(bool moduleMayBeGone) {
    ComPtr<ITypeLib> library;
    std::string path;
    if (FAILED(LoadModuleTypeLibrary(&library, &path))) {
        return;
    }
    TLIBATTR* attributes = nullptr;
    if (SUCCEEDED(library->GetLibAttr(&attributes))) {
        const std::string localeKey = TypeLibraryLocaleKey(*attributes);
        const char* own = PlatformName(attributes->syskind);
        if (own != nullptr && OtherPlatformHolds(localeKey)) {
            // The twin's registration stays whole (the platform would take
            // the interface keys that both use along): only this platform's
            // subkey is this DLL's own.
            RegistryKey locale;
            if (locale.Open(HKEY_CLASSES_ROOT, localeKey.c_str(), KEY_ALL_ACCESS) == ERROR_SUCCESS) {
                locale.DeleteSubkeyTree(own);
            }
        } else {
            if (moduleMayBeGone) {
                RegisterTypeLibrary();
            }
            typedef HRESULT(WINAPI * UnRegisterTypeLibFunction)(REFGUID, WORD, WORD, LCID, SYSKIND);
            LoadedModule automation("oleaut32.dll");
            auto unregister = reinterpret_cast<UnRegisterTypeLibFunction>(
                reinterpret_cast<void (*)()>(automation.Find("UnRegisterTypeLib")));
            if (unregister != nullptr) {
                unregister(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum,
                           attributes->lcid, attributes->syskind);
            }
        }
        library->ReleaseTLibAttr(attributes);
    }
}

// The approval value is named by the De3Dodazi class identifier, in the
// form "{9140E3EE-5AFD-4881-AAA5-F5072EB9CCDD}".
std::string ApprovedName() {
    WCHAR text[40] = {};
    StringFromGUID2(CLSID_DE3Dodazi, text, 40);
    return Utf8(text);
}

}  // namespace

STDAPI DllRegisterServer() {
    try {
        {
            RegistryKey approved;
            if (approved.Open(HKEY_LOCAL_MACHINE, kApprovedKey, KEY_SET_VALUE) != ERROR_SUCCESS ||
                approved.SetValue(kApprovedText, ApprovedName().c_str()) != ERROR_SUCCESS) {
                return E_ACCESSDENIED;
            }
        }
        for (ClassEntry* entry = g_classTable; entry->clsid != nullptr; ++entry) {
            if (entry->updateRegistry == nullptr) {
                continue;
            }
            HRESULT hr = entry->updateRegistry(TRUE);
            if (FAILED(hr)) {
                return hr;
            }
        }
        return RegisterTypeLibrary();
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT UnregisterServer(bool moduleMayBeGone) {
    try {
        {
            RegistryKey approved;
            if (approved.Open(HKEY_LOCAL_MACHINE, kApprovedKey, KEY_SET_VALUE) == ERROR_SUCCESS) {
                approved.DeleteValue(ApprovedName().c_str());
            }
        }
        // The current user's settings serve both bitnesses: they go with the
        // last of the two.
        if (!OtherViewServesAnyClass()) {
            RegistryKey parent;
            parent.Open(HKEY_CURRENT_USER, kSettingsParent, KEY_ALL_ACCESS);
            if (parent.DeleteSubkeyTree(kSettingsName) != ERROR_SUCCESS) {
                TraceMessage("Could not delete [HKCU\\%s\\%s]\n", kSettingsParent, kSettingsName);
            }
        }
        for (ClassEntry* entry = g_classTable; entry->clsid != nullptr; ++entry) {
            if (entry->updateRegistry != nullptr) {
                entry->updateRegistry(FALSE);
            }
        }
        UnregisterTypeLibrary(moduleMayBeGone);
    } catch (...) {
        // Unregistration reports success whatever failed.
    }
    return S_OK;
}

STDAPI DllUnregisterServer() { return UnregisterServer(false); }

std::vector<std::string> KeptKeys() {
    std::vector<std::string> keys;
    for (const std::string& key : KeptClassesKeys()) {
        keys.push_back("HKCR\\" + key);
    }
    keys.push_back(std::string("HKCU\\") + kSettingsParent);
    return keys;
}
