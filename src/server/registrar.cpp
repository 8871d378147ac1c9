#include "server/registrar.h"

#include <string>

#include "resource_ids.h"
#include "handlers/wide_text.h"
#include "server/module_path.h"
#include "server/registry_key.h"
#include "server/registry_view.h"

const CLSID CLSID_Registrar = {0x44EC053A, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};
const IID IID_IRegistrar = {0x44EC053B, 0x400F, 0x11D0, {0x9D, 0xCD, 0x00, 0xA0, 0xC9, 0x03, 0x91, 0xD3}};

namespace {

// The script's quoted strings escape a single quote by doubling it, so the
// replacement doubles every one and the registry receives the path itself.
std::string DoubleSingleQuotes(const std::string& text) {
    std::string doubled;
    for (char c : text) {
        doubled += c;
        if (c == '\'') {
            doubled += c;
        }
    }
    return doubled;
}

// The keys that the scripts mark ForceRemove below HKEY_CLASSES_ROOT: the
// class key and the handler keys.  At unregistration such a key goes with
// everything below it; a registrar that removes only what the script lists
// (Wine's does) leaves a key that holds more, so they are deleted here too.
struct ForceRemoveKeys {
    UINT script;
    const char* classKey;
    const char* handlerKeys[2];
};

const ForceRemoveKeys kForceRemoveKeys[] = {
    {IDR_DE3DODAZI, "CLSID\\{9140E3EE-5AFD-4881-AAA5-F5072EB9CCDD}",
     {"Winamp.File\\ShellEx\\ContextMenuHandlers\\De3Dodazi", nullptr}},
    {IDR_MAKEDIR, "CLSID\\{61F2B4EB-4FA0-41ce-8FA0-9D9AD6E1A152}",
     {"Folder\\ShellEx\\ContextMenuHandlers\\MakeDir",
      "Directory\\Background\\ShellEx\\ContextMenuHandlers\\MakeDir"}},
    {IDR_TOGGLEREADONLY, "CLSID\\{2b4b1689-b9c4-4710-99e1-eebaf3483da5}",
     {"*\\ShellEx\\ContextMenuHandlers\\ToggleReadonly", nullptr}},
    {IDR_REMOVEJUNK, "CLSID\\{7867ba27-67b8-4515-bc82-fb2f6e3d7372}",
     {"Folder\\ShellEx\\ContextMenuHandlers\\RemoveJunk",
      "Directory\\Background\\ShellEx\\ContextMenuHandlers\\RemoveJunk"}},
};

// Deletes one key of HKEY_CLASSES_ROOT with everything below it, if it is there.
void DeleteClassesTree(const std::string& path) {
    const std::string::size_type slash = path.rfind('\\');
    RegistryKey parent;
    if (parent.Open(HKEY_CLASSES_ROOT, path.substr(0, slash).c_str(), KEY_ALL_ACCESS) == ERROR_SUCCESS) {
        parent.DeleteSubkeyTree(path.substr(slash + 1).c_str());
    }
}

const ForceRemoveKeys* ForceRemoveKeysOf(UINT script) {
    for (const ForceRemoveKeys& keys : kForceRemoveKeys) {
        if (keys.script == script) {
            return &keys;
        }
    }
    return nullptr;
}

void DeleteForceRemoveKeys(const ForceRemoveKeys& keys) {
    DeleteClassesTree(keys.classKey);
    for (const char* handler : keys.handlerKeys) {
        if (handler != nullptr) {
            DeleteClassesTree(handler);
        }
    }
}

}  // namespace

HRESULT RunRegistryScript(UINT script, bool registering) {
    const ForceRemoveKeys* keys = ForceRemoveKeysOf(script);
    try {
        if (!registering && keys != nullptr && OtherViewServesClass(keys->classKey)) {
            // The twin of the other bitness still serves this class from its
            // view: only the class key of this view is this DLL's own.  The
            // ProgIDs and the handler keys, shared by both views, stay as the
            // twin's registration needs them.
            DeleteClassesTree(keys->classKey);
            return S_OK;
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    IRegistrar* registrar = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_Registrar, nullptr, CLSCTX_INPROC_SERVER, IID_IRegistrar,
                                  reinterpret_cast<void**>(&registrar));
    if (FAILED(hr)) {
        return hr;
    }
    try {
        const std::string module = ShortModulePath();
        hr = registrar->AddReplacement(L"Module", Wide(DoubleSingleQuotes(module)).c_str());
        if (SUCCEEDED(hr)) {
            const std::wstring file = Wide(module);
            hr = registering ? registrar->ResourceRegister(file.c_str(), script, L"REGISTRY")
                             : registrar->ResourceUnregister(file.c_str(), script, L"REGISTRY");
        }
        if (!registering && SUCCEEDED(hr) && keys != nullptr) {
            DeleteForceRemoveKeys(*keys);  // what the script ran, completed
        }
    } catch (...) {
        hr = E_OUTOFMEMORY;
    }
    registrar->Release();
    return hr;
}
