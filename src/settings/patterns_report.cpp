#include "settings/patterns_report.h"

#include "junk/pattern_check.h"

std::string PatternSourceText(JunkSettingsSource source) {
    const std::string key = std::string("HKEY_CURRENT_USER\\") + kJunkSettingsKey;
    switch (source) {
        case JunkSettingsSource::kOwnKey:
            return "Your own patterns, from " + key + ".";
        case JunkSettingsSource::kDefaults:
            return "The defaults: you have no patterns of your own (no " + key +
                   "). Nothing is written until you save.";
        case JunkSettingsSource::kUnreadable:
            break;
    }
    return "Your patterns in " + key +
           " cannot be read (a value is missing or unreadable): \"Remove Junk!\" finds no junk. Save writes both.";
}

std::string PatternsText(JunkSettingsSource source, const JunkPatterns& patterns) {
    std::string text = PatternSourceText(source) + "\n";
    const struct {
        const char* title;
        const std::vector<std::string>* list;
        bool directories;
    } sides[] = {{"Directories", &patterns.directories, true}, {"Files", &patterns.files, false}};
    for (const auto& side : sides) {
        text += std::string(side.title) + ":\n";
        for (const std::string& pattern : *side.list) {
            const std::string why = WhyNeverMatches(pattern, side.directories);
            text += "  " + pattern + (why.empty() ? "" : "\t(never matches: " + why + ")") + "\n";
        }
    }
    return text;
}
