// One help-text request of a table, and the check of what it wrote.
#ifndef WYX_TESTS_HELP_TEXTS_H
#define WYX_TESTS_HELP_TEXTS_H

#include <windows.h>
#include <shlobj.h>

#include <ostream>

struct HelpCase {
    const char* name;
    UINT offset;
    UINT flags;
    UINT cchMax;
    HRESULT expected;
    const char* text;  // what the buffer holds afterwards, for S_OK
};

inline void PrintTo(const HelpCase& c, std::ostream* os) { *os << c.name; }

// Asks for the help text into a buffer full of a marker byte: the result,
// the text (8-bit or UTF-16 by the request), and no byte written past it.
void ExpectHelpText(IContextMenu* menu, const HelpCase& c);

#endif
