// Names that the ANSI code page (1252 in the test prefix) cannot hold, each
// beside the name that a best-fit conversion would turn it into, where such
// a name can exist: the fixture of every test that a handler acts on exactly
// the item the user chose.
#ifndef WYX_TESTS_UNICODE_NAMES_H
#define WYX_TESTS_UNICODE_NAMES_H

#include <windows.h>

#include <cstring>
#include <string>

#include "platform/wide_text.h"

struct ChosenBesideDecoy {
    const char* what;
    const char* chosen;  // UTF-8: the stem of the item the user chose
    const char* decoy;   // the stem it best-fits to; empty when there is none
};

const ChosenBesideDecoy kUnicodeNames[] = {
    {"Latin A with macron beside A", "\xC4\x80", "A"},
    {"Greek Omega beside O", "\xCE\xA9", "O"},
    {"Latin a with ogonek beside a", "\xC4\x85", "a"},
    {"fullwidth letters beside their ASCII forms",
     "\xEF\xBC\xB2\xEF\xBD\x85\xEF\xBD\x81\xEF\xBD\x84\xEF\xBD\x8D\xEF\xBD\x85", "Readme"},
    {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82", ""},
    {"CJK", "\xE6\xAD\x8C\xE6\x9B\xB2", ""},
    {"a character outside the basic plane", "song \xF0\x9F\x8E\xB5", ""},
};

// What an ANSI function makes of a name: its best-fit form in the code
// page, as UTF-8 again.
inline std::string BestFit(const std::string& name) {
    const std::wstring wide = Wide(name);
    char narrow[MAX_PATH * 4] = {};
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, narrow, sizeof narrow - 1, nullptr, nullptr);
    return Utf8FromAnsi(narrow, std::strlen(narrow));
}

#endif
