// An owned handle to an open registry key, closed when released.  Every
// operation returns the Win32 error code of its registry call.
#ifndef WYX_PLATFORM_REGISTRY_KEY_H
#define WYX_PLATFORM_REGISTRY_KEY_H

#include <windows.h>

#include <string>
#include <vector>

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { Close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY Handle() const { return key_; }

    // On success the held key (if any) is closed and the new one held; on
    // failure the held key is unchanged.
    LONG Open(HKEY parent, const char* path, REGSAM rights);
    // The same through the wide call, for names that the code page cannot hold.
    LONG Open(HKEY parent, const wchar_t* path, REGSAM rights);
    // Creates the missing keys along path (no class, no security attributes).
    LONG Create(HKEY parent, const char* path, DWORD options = REG_OPTION_NON_VOLATILE,
                REGSAM rights = KEY_ALL_ACCESS);
    LONG Close();

    // RegQueryValueExA into the caller's buffer; the value's type is not examined.
    LONG QueryValue(const char* name, void* buffer, DWORD* bytes) const;
    // RegQueryValueExW of the whole value, whatever its length: its type and
    // its data as stored (text values in UTF-16).
    LONG QueryValueData(const wchar_t* name, DWORD* type, std::vector<BYTE>* data) const;
    // A REG_SZ value of text, its terminating zero counted.
    LONG SetValue(const char* text, const char* name);
    // The same through the wide call, for text that the code page cannot hold.
    LONG SetText(const wchar_t* name, const std::wstring& text);
    // Creates (or opens) subkey, sets the value there and closes it; the first error.
    LONG SetValueInSubkey(const char* subkey, const char* text, const char* name);
    LONG DeleteValue(const char* name);
    // A direct subkey without subkeys of its own.
    LONG DeleteSubkey(const char* name);
    // A direct subkey with everything below it.
    LONG DeleteSubkeyTree(const char* name);

private:
    void Hold(HKEY key);

    HKEY key_ = nullptr;
};

#endif
