// Why a menu item may be missing: what the shell needs of the installation,
// for each bitness, each line saying what is wrong and what mends it.
#ifndef WYX_SETTINGS_INSTALLATION_STATUS_H
#define WYX_SETTINGS_INSTALLATION_STATUS_H

#include <string>
#include <vector>

struct StatusLine {
    bool good;
    std::string text;  // what is found
    std::string fix;   // what mends it; empty where nothing is wrong
};

std::vector<StatusLine> InstallationStatus();

// The lines as text, one a line: "OK" or "PROBLEM", the finding, the fix.
std::string StatusText(const std::vector<StatusLine>& lines);

#endif
