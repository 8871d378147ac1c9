// The program's command line: no arguments opens the window;
// /preview FOLDER [/csv FILE] prints (or writes as CSV) what "Remove Junk!"
// would send; /patterns prints the junk patterns as the handler reads them;
// /status prints the installation's status; /? prints the usage.  Options are read without regard to case.
#ifndef WYX_SETTINGS_SETTINGS_OPTIONS_H
#define WYX_SETTINGS_SETTINGS_OPTIONS_H

#include <string>
#include <vector>

struct SettingsOptions {
    enum class Mode { kWindow, kPreview, kPatterns, kStatus, kUsage, kWrong };
    Mode mode = Mode::kWindow;
    std::string folder;  // kPreview
    std::string csv;     // kPreview: the CSV file, or empty for the console
    std::string fault;   // kWrong: what is wrong, as a person reads it
};

// arguments: the command line's arguments after the program's name (UTF-8).
SettingsOptions ParseSettingsOptions(const std::vector<std::string>& arguments);

extern const char kSettingsUsage[];

// Exit codes of the command line.
enum SettingsExitCode { kExitDone = 0, kExitUnreadable = 1, kExitWrongOption = 2 };

#endif
