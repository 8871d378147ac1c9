// What a registry script of the platform's registrar says about its keys,
// read from the script's own text: the keys it marks ForceRemove, which go
// with everything below them at unregistration, and those it marks NoRemove,
// which unregistration leaves.
#ifndef WYX_SERVER_REGISTRY_SCRIPT_H
#define WYX_SERVER_REGISTRY_SCRIPT_H

#include <string>
#include <vector>

// The full paths (below the script's root key, HKCR here) of the keys marked
// ForceRemove that no other ForceRemove key holds, in the order in which the
// script names them.  The text ends at its first zero byte, if any.  Empty
// when the text is not a script that can be read.
std::vector<std::string> ForceRemoveKeys(const std::string& script);

// The full paths of the keys marked NoRemove (none inside a ForceRemove key),
// each once, in the order in which the script first names them: a key comes
// before those below it.  Empty when the text cannot be read.
std::vector<std::string> NoRemoveKeys(const std::string& script);

#endif
