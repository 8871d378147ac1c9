#include "server/registry_key.h"

void RegistryKey::Hold(HKEY key) {
    Close();
    key_ = key;
}

LONG RegistryKey::Open(HKEY parent, const char* path, REGSAM rights) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExA(parent, path, 0, rights, &key);
    if (result == ERROR_SUCCESS) {
        Hold(key);
    }
    return result;
}

LONG RegistryKey::Close() {
    LONG result = ERROR_SUCCESS;
    if (key_ != nullptr) {
        result = RegCloseKey(key_);
        key_ = nullptr;
    }
    return result;
}

LONG RegistryKey::QueryValue(const char* name, void* buffer, DWORD* bytes) const {
    DWORD type = 0;
    return RegQueryValueExA(key_, name, nullptr, &type, static_cast<BYTE*>(buffer), bytes);
}
