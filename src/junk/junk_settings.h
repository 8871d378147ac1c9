// The junk patterns of the current user: "Directories" and "Files" under
// HKEY_CURRENT_USER\Software\WYX\WYX Extensions\RemoveJunk.
#ifndef WYX_JUNK_JUNK_SETTINGS_H
#define WYX_JUNK_JUNK_SETTINGS_H

#include <string>
#include <vector>

extern const char kJunkSettingsKey[];     // below HKEY_CURRENT_USER
extern const char kJunkDirectoriesValue[];
extern const char kJunkFilesValue[];
// The patterns that registration writes, and that a user without a settings
// key of his own works with.
extern const char kJunkDefaultDirectories[];
extern const char kJunkDefaultFiles[];

struct JunkPatterns {
    std::vector<std::string> directories;
    std::vector<std::string> files;
};

// Where the lists that the handler works with come from.
enum class JunkSettingsSource {
    kOwnKey,     // the user's own key
    kDefaults,   // the user has no key: the defaults
    kUnreadable  // the key is there, but a value cannot be read: no patterns
};

// Fills both lists, or leaves both empty when either value cannot be read.
// A user who has no settings key at all (registration wrote the defaults for
// the user who registered, not for every user of the machine) gets the
// defaults; reading writes nothing.
JunkSettingsSource ReadJunkSettings(JunkPatterns& patterns);

// Writes both values of the user's key (made where it is missing), each as
// the handler reads it.  False when either cannot be written.
bool WriteJunkSettings(const JunkPatterns& patterns);

// Writes the defaults to the user's key (made where it is missing), as
// registration does for the user who registers.
void WriteJunkDefaults();

#endif
