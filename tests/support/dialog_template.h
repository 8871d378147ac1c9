// A dialog template of a module read back field by field: the plain
// DLGTEMPLATE form that the resource compiler writes for the DLL.
#ifndef WYX_TESTS_DIALOG_TEMPLATE_H
#define WYX_TESTS_DIALOG_TEMPLATE_H

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

struct TemplateControl {
    std::string className;  // "#128" button, "#129" edit, "#130" static (atoms), or the name
    WORD id;
    std::string text;       // "#N" for an ordinal
    DWORD style;
    DWORD extendedStyle;
    short x, y, cx, cy;
    WORD extraBytes;
};

bool operator==(const TemplateControl& a, const TemplateControl& b);
void PrintTo(const TemplateControl& c, std::ostream* os);

struct DialogTemplate {
    DWORD style = 0;
    DWORD extendedStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu;       // empty: none
    std::string className;  // empty: the default dialog class
    std::string caption;
    WORD pointSize = 0;     // with the font, when the style holds DS_SETFONT
    std::string font;
    std::vector<TemplateControl> controls;
};

// The template id stored for language.  False when there is none, when it
// has the extended form, or when it is shorter than what it says it holds.
bool ReadDialogTemplate(HMODULE module, WORD id, WORD language, DialogTemplate* out);

#endif
