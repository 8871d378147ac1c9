// Gives the test process a HKEY_CURRENT_USER of its own: a fresh key of the
// real registry, mapped over HKEY_CURRENT_USER with RegOverridePredefKey for
// the sandbox's life.  The DLL, loaded in the same process, sees it too.
#ifndef WYX_TESTS_REGISTRY_SANDBOX_H
#define WYX_TESTS_REGISTRY_SANDBOX_H

#include <windows.h>

#include <string>

class UserRegistrySandbox {
public:
    UserRegistrySandbox();
    ~UserRegistrySandbox();
    UserRegistrySandbox(const UserRegistrySandbox&) = delete;
    UserRegistrySandbox& operator=(const UserRegistrySandbox&) = delete;
};

// Writes a value below HKEY_CURRENT_USER, creating the key; data of
// std::string::npos bytes means the text with its terminating zero.
void SetUserValue(const std::string& key, const std::string& name, const std::string& data,
                  DWORD type = REG_SZ, size_t bytes = std::string::npos);
// Writes a REG_SZ value of UTF-8 text through the wide call, as a user's
// editor stores text that the code page cannot hold.
void SetUserText(const std::string& key, const std::string& name, const std::string& text);
void DeleteUserValue(const std::string& key, const std::string& name);
void DeleteUserKey(const std::string& key);
bool UserKeyExists(const std::string& key);

#endif
