#include "platform/registry_key.h"

#include <cstring>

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

LONG RegistryKey::Open(HKEY parent, const wchar_t* path, REGSAM rights) {
    HKEY key = nullptr;
    LONG result = RegOpenKeyExW(parent, path, 0, rights, &key);
    if (result == ERROR_SUCCESS) {
        Hold(key);
    }
    return result;
}

LONG RegistryKey::Create(HKEY parent, const char* path, DWORD options, REGSAM rights) {
    HKEY key = nullptr;
    LONG result = RegCreateKeyExA(parent, path, 0, nullptr, options, rights, nullptr, &key, nullptr);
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

LONG RegistryKey::QueryValueData(const wchar_t* name, DWORD* type, std::vector<BYTE>* data) const {
    for (;;) {
        DWORD bytes = 0;
        LONG result = RegQueryValueExW(key_, name, nullptr, type, nullptr, &bytes);
        if (result != ERROR_SUCCESS) {
            return result;
        }
        data->assign(bytes, 0);
        result = RegQueryValueExW(key_, name, nullptr, type, data->data(), &bytes);
        if (result != ERROR_MORE_DATA) {  // else the value grew meanwhile: again
            if (result == ERROR_SUCCESS) {
                data->resize(bytes);
            }
            return result;
        }
    }
}

LONG RegistryKey::SetValue(const char* text, const char* name) {
    return RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

LONG RegistryKey::SetText(const wchar_t* name, const std::wstring& text) {
    return RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LONG RegistryKey::SetValueInSubkey(const char* subkey, const char* text, const char* name) {
    RegistryKey child;
    LONG result = child.Create(key_, subkey);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    result = child.SetValue(text, name);
    LONG closed = child.Close();
    return result != ERROR_SUCCESS ? result : closed;
}

LONG RegistryKey::DeleteValue(const char* name) { return RegDeleteValueA(key_, name); }

LONG RegistryKey::DeleteSubkey(const char* name) { return RegDeleteKeyA(key_, name); }

LONG RegistryKey::DeleteSubkeyTree(const char* name) {
    RegistryKey child;
    LONG result = child.Open(key_, name, KEY_READ | KEY_WRITE);
    if (result != ERROR_SUCCESS) {
        return result;
    }
    // The first subkey again and again, since each one is gone once deleted.
    char subkey[256];
    DWORD length = sizeof subkey;
    while (RegEnumKeyExA(child.Handle(), 0, subkey, &length, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS) {
        result = child.DeleteSubkeyTree(subkey);
        if (result != ERROR_SUCCESS) {
            return result;  // child closes on the way out
        }
        length = sizeof subkey;
    }
    child.Close();
    return DeleteSubkey(name);
}
