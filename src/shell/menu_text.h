// Menu item texts: a menu reads "&" as the marker of the next letter's
// mnemonic (drawn underlined, the "&" itself not drawn) and "&&" as one "&".
#ifndef WYX_SHELL_MENU_TEXT_H
#define WYX_SHELL_MENU_TEXT_H

#include <string>

// The item text that shows name as it is.
std::string MenuTextOf(const std::string& name);

// What a menu draws of an item text.
std::string ShownMenuText(const std::string& text);

#endif
