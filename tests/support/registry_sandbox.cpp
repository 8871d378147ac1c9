#include "support/registry_sandbox.h"

#include <stdexcept>

#include "platform/wide_text.h"

namespace {

const char kSandboxes[] = "Software\\wyx-tests";
HKEY g_sandbox = nullptr;
std::string g_sandboxName;

}  // namespace

UserRegistrySandbox::UserRegistrySandbox() {
    static LONG counter = 0;
    g_sandboxName = std::string(kSandboxes) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(InterlockedIncrement(&counter));
    // Process identifiers come again: a process that was killed left its
    // sandbox behind under the same name.
    RegDeleteTreeA(HKEY_CURRENT_USER, g_sandboxName.c_str());
    if (RegCreateKeyExA(HKEY_CURRENT_USER, g_sandboxName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &g_sandbox, nullptr) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_CURRENT_USER, g_sandbox) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot make a registry sandbox");
    }
}

UserRegistrySandbox::~UserRegistrySandbox() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(g_sandbox);
    g_sandbox = nullptr;
    HKEY parent = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSandboxes, 0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS) {
        std::string name = g_sandboxName.substr(sizeof kSandboxes);
        RegDeleteTreeA(parent, name.c_str());
        RegDeleteKeyA(parent, name.c_str());
        RegCloseKey(parent);
    }
}

void SetUserValue(const std::string& key, const std::string& name, const std::string& data,
                  DWORD type, size_t bytes) {
    HKEY handle = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create HKCU\\" + key);
    }
    DWORD size = static_cast<DWORD>(bytes == std::string::npos ? data.size() + 1 : bytes);
    LONG result = RegSetValueExA(handle, name.c_str(), 0, type,
                                 reinterpret_cast<const BYTE*>(data.c_str()), size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS) {
        throw std::runtime_error("cannot set " + name);
    }
}

void SetUserText(const std::string& key, const std::string& name, const std::string& text) {
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create HKCU\\" + key);
    }
    const std::wstring data = Wide(text);
    LONG result = RegSetValueExW(handle, Wide(name).c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(data.c_str()),
                                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS) {
        throw std::runtime_error("cannot set " + name);
    }
}

void DeleteUserValue(const std::string& key, const std::string& name) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
        RegDeleteValueA(handle, name.c_str());
        RegCloseKey(handle);
    }
}

void DeleteUserKey(const std::string& key) { RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str()); }

bool UserKeyExists(const std::string& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(handle);
    return true;
}
