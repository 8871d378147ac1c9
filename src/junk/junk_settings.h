// The junk patterns of the current user: "Directories" and "Files" under
// HKEY_CURRENT_USER\Software\WYX\WYX Extensions\RemoveJunk.
#ifndef WYX_JUNK_JUNK_SETTINGS_H
#define WYX_JUNK_JUNK_SETTINGS_H

#include <string>
#include <vector>

extern const char kJunkSettingsKey[];     // below HKEY_CURRENT_USER
extern const char kJunkDirectoriesValue[];
extern const char kJunkFilesValue[];

struct JunkPatterns {
    std::vector<std::string> directories;
    std::vector<std::string> files;
};

// Fills both lists, or leaves both empty when either value cannot be read.
void ReadJunkSettings(JunkPatterns& patterns);

#endif
