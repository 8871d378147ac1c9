// The registry view of the DLL's twin of the other bitness.  On 64-bit
// Windows the 32-bit and the 64-bit DLL are registered side by side: each
// class key (CLSID\{...}) and the approval value exist once per view, while
// the shell's handler keys, the ProgIDs, the type-library key and the
// current user's settings are one key that both views share.
#ifndef WYX_SERVER_REGISTRY_VIEW_H
#define WYX_SERVER_REGISTRY_VIEW_H

#include <windows.h>

#include <string>

// The flag that opens a key in the twin's view: KEY_WOW64_32KEY in the 64-bit
// DLL, KEY_WOW64_64KEY in the 32-bit DLL running on 64-bit Windows; 0 where
// there is no other view (32-bit Windows).
REGSAM OtherRegistryView();

// "{...}", a GUID as the registry names keys after it.
std::string GuidText(REFGUID guid);
// "CLSID\{...}", the class's key below HKEY_CLASSES_ROOT.
std::string ClassKeyOf(REFCLSID clsid);

// Whether the key at path below HKEY_CLASSES_ROOT is there in the twin's
// view.  Always false where there is no other view.
bool OtherViewHasClassesKey(const std::string& path);

// Whether the class of classKey is registered as an in-process server in
// the twin's view.
bool OtherViewServesClass(const std::string& classKey);

// Whether any class of the class table is registered in the twin's view:
// the twin still needs what the two share.
bool OtherViewServesAnyClass();

#endif
