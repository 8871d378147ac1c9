// /preview FOLDER [/csv FILE]: the preview for scripts.
#ifndef WYX_SETTINGS_PREVIEW_COMMAND_H
#define WYX_SETTINGS_PREVIEW_COMMAND_H

#include "settings/settings_options.h"

// Runs a command line that is not the window's; returns the exit code.
int RunSettingsCommand(const SettingsOptions& options);

// Writes text (UTF-8) as the whole content of the file at path; false when
// it cannot.
bool WriteTextFile(const std::string& path, const std::string& text);

#endif
