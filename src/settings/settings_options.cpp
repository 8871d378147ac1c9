#include "settings/settings_options.h"

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

SettingsOptions Wrong(const std::string& fault) {
    SettingsOptions options;
    options.mode = SettingsOptions::Mode::kWrong;
    options.fault = fault;
    return options;
}

// The options that stand alone on the command line.
const struct {
    const char* option;
    SettingsOptions::Mode mode;
} kAlone[] = {{"/?", SettingsOptions::Mode::kUsage},
              {"/patterns", SettingsOptions::Mode::kPatterns},
              {"/status", SettingsOptions::Mode::kStatus}};

}  // namespace

const char kSettingsUsage[] =
    "wyxExtensions settings\n"
    "\n"
    "  wyxExtensions.exe                          opens the settings window\n"
    "  wyxExtensions.exe /preview FOLDER          prints what \"Remove Junk!\" would send to the\n"
    "                                             Recycle Bin from FOLDER, with sizes; deletes nothing\n"
    "  wyxExtensions.exe /preview FOLDER /csv FILE  writes it to FILE as CSV (UTF-8)\n"
    "  wyxExtensions.exe /patterns                prints the junk patterns as \"Remove Junk!\" reads them\n"
    "  wyxExtensions.exe /status                  prints why a menu item may be missing: the\n"
    "                                             installation of each bitness, line by line\n"
    "  wyxExtensions.exe /?                       prints this\n"
    "\n"
    "Exit codes: 0 done, 1 the folder cannot be read, 2 a wrong option.\n";

SettingsOptions ParseSettingsOptions(const std::vector<std::string>& arguments) {
    SettingsOptions options;
    if (arguments.empty()) {
        return options;
    }
    for (const auto& one : kAlone) {
        if (Lower(arguments[0]) == one.option) {
            if (arguments.size() > 1) {
                return Wrong(arguments[0] + " takes nothing after it");
            }
            options.mode = one.mode;
            return options;
        }
    }
    bool preview = false, csv = false;
    for (std::vector<std::string>::size_type k = 0; k < arguments.size(); ++k) {
        const std::string option = Lower(arguments[k]);
        if (option != "/preview" && option != "/csv") {
            return Wrong("unknown option: " + arguments[k]);
        }
        if ((option == "/preview" && preview) || (option == "/csv" && csv)) {
            return Wrong(arguments[k] + " given twice");
        }
        if (k + 1 == arguments.size() || arguments[k + 1].empty()) {
            return Wrong(arguments[k] + " needs " + (option == "/csv" ? "a file" : "a folder"));
        }
        (option == "/preview" ? preview : csv) = true;
        (option == "/preview" ? options.folder : options.csv) = arguments[++k];
    }
    if (!preview) {
        return Wrong("/csv goes with /preview FOLDER");
    }
    options.mode = SettingsOptions::Mode::kPreview;
    return options;
}
