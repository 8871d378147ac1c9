// Registration as the setup's helper program runs it (DllRegisterServer and
// DllUnregisterServer are the exports; registration.cpp).
#ifndef WYX_SERVER_REGISTRATION_H
#define WYX_SERVER_REGISTRATION_H

#include <windows.h>

#include <string>
#include <vector>

// DllUnregisterServer; with moduleMayBeGone the registration being removed
// may be that of a module of this program whose file is gone, and the type
// library's registration goes whole all the same.
HRESULT UnregisterServer(bool moduleMayBeGone);

// The keys that registration creates where they are missing and that
// unregistration leaves: those the classes' scripts mark NoRemove, as
// "HKCR\..." (a key before those below it), then the current user's
// "HKCU\Software\WYX".
std::vector<std::string> KeptKeys();

#endif
