#include "server/registrar.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/wide_text.h"
#include "platform/module.h"
#include "platform/module_path.h"
#include "platform/registry_key.h"
#include "server/registry_script.h"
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

// The keys that a class's script marks ForceRemove below HKEY_CLASSES_ROOT,
// read from the script itself: the class key and the handler keys.  At
// unregistration such a key goes with everything below it; a registrar that
// removes only what the script lists (Wine's does) leaves a key that holds
// more, so they are deleted here too.
struct ForceRemovedKeys {
    std::string classKey;                  // CLSID\{...}
    std::vector<std::string> otherKeys;    // the handler keys
};

// The text of a REGISTRY resource of the module; empty when it is missing.
std::string ScriptText(LPCWSTR script) {
    HMODULE module = Module::Instance();
    HRSRC resource = FindResourceW(module, script, L"REGISTRY");
    HGLOBAL loaded = resource != nullptr ? LoadResource(module, resource) : nullptr;
    const char* text = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    return text != nullptr ? std::string(text, SizeofResource(module, resource)) : std::string();
}

ForceRemovedKeys ForceRemovedKeysOf(UINT script) {
    ForceRemovedKeys keys;
    for (const std::string& key : ForceRemoveKeys(ScriptText(MAKEINTRESOURCEW(script)))) {
        if (keys.classKey.empty() && key.compare(0, 6, "CLSID\\") == 0) {
            keys.classKey = key;
        } else {
            keys.otherKeys.push_back(key);
        }
    }
    return keys;
}

BOOL CALLBACK AddKeptKeys(HMODULE, LPCWSTR, LPWSTR script, LONG_PTR keys) {
    auto* kept = reinterpret_cast<std::vector<std::string>*>(keys);
    for (const std::string& key : NoRemoveKeys(ScriptText(script))) {
        if (std::find(kept->begin(), kept->end(), key) == kept->end()) {
            kept->push_back(key);
        }
    }
    return TRUE;
}

// Deletes one key of HKEY_CLASSES_ROOT with everything below it, if it is there.
void DeleteClassesTree(const std::string& path) {
    const std::string::size_type slash = path.rfind('\\');
    RegistryKey parent;
    if (parent.Open(HKEY_CLASSES_ROOT, path.substr(0, slash).c_str(), KEY_ALL_ACCESS) == ERROR_SUCCESS) {
        parent.DeleteSubkeyTree(path.substr(slash + 1).c_str());
    }
}

void DeleteForceRemovedKeys(const ForceRemovedKeys& keys) {
    if (!keys.classKey.empty()) {
        DeleteClassesTree(keys.classKey);
    }
    for (const std::string& key : keys.otherKeys) {
        DeleteClassesTree(key);
    }
}

}  // namespace

HRESULT RunRegistryScript(UINT script, bool registering) {
    ForceRemovedKeys keys;
    try {
        keys = ForceRemovedKeysOf(script);
        if (!registering && !keys.classKey.empty() && OtherViewServesClass(keys.classKey)) {
            // The twin of the other bitness still serves this class from its
            // view: only the class key of this view is this DLL's own.  The
            // ProgIDs and the handler keys, shared by both views, stay as the
            // twin's registration needs them.
            DeleteClassesTree(keys.classKey);
            return S_OK;
        }
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    ComPtr<IRegistrar> registrar;
    HRESULT hr = CoCreateInstance(CLSID_Registrar, nullptr, CLSCTX_INPROC_SERVER, IID_IRegistrar,
                                  registrar.PutVoid());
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
        if (!registering && SUCCEEDED(hr)) {
            DeleteForceRemovedKeys(keys);  // what the script ran, completed
        }
    } catch (...) {
        hr = E_OUTOFMEMORY;
    }
    return hr;
}

std::vector<std::string> KeptClassesKeys() {
    std::vector<std::string> keys;
    EnumResourceNamesW(Module::Instance(), L"REGISTRY", &AddKeptKeys,
                       reinterpret_cast<LONG_PTR>(&keys));
    return keys;
}
