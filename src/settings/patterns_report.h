// The junk patterns as the handler reads them for the current user, as text:
// where they come from, and each list a pattern a line.
#ifndef WYX_SETTINGS_PATTERNS_REPORT_H
#define WYX_SETTINGS_PATTERNS_REPORT_H

#include <string>

#include "junk/junk_settings.h"

// Where the lists come from, as a person reads it.
std::string PatternSourceText(JunkSettingsSource source);

// The source, then "Directories:" and "Files:", each pattern on a line of
// its own (indented), a pattern that can never match followed by why.
std::string PatternsText(JunkSettingsSource source, const JunkPatterns& patterns);

#endif
