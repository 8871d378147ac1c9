// An owned handle to an open registry key, closed when released.  Every
// operation returns the Win32 error code of its registry call.
#ifndef WYX_SERVER_REGISTRY_KEY_H
#define WYX_SERVER_REGISTRY_KEY_H

#include <windows.h>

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
    LONG Close();

    // RegQueryValueExA into the caller's buffer; the value's type is not examined.
    LONG QueryValue(const char* name, void* buffer, DWORD* bytes) const;

private:
    void Hold(HKEY key);

    HKEY key_ = nullptr;
};

#endif
