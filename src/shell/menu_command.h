// One command of a handler as both of the shell's menus show it: the classic
// shortcut menu's item and Windows 11's command take their texts and
// pictures from the same row of the handler's table.
#ifndef WYX_SHELL_MENU_COMMAND_H
#define WYX_SHELL_MENU_COMMAND_H

struct MenuCommand {
    const char* item;  // the item's text, and the command's title
    const char* help;  // the help text, and the command's tool tip
    unsigned bitmap;   // the bitmap resource beside the classic item (0 for none)
    unsigned icon;     // the icon resource made from that bitmap (0 for none)
};

#endif
