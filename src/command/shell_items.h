// What Windows 11's menu hands a command: the chosen items as an
// IShellItemArray, and the site whose window owns what the command shows.
#ifndef WYX_COMMAND_SHELL_ITEMS_H
#define WYX_COMMAND_SHELL_ITEMS_H

#include <windows.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "shell/selection_rules.h"

// Every item of items (null: none), in order: its file-system path (UTF-8,
// empty where it has none) and whether it is a folder.  Neither reads the
// disk: the shell items answer from what they were parsed with.
std::vector<ChosenItem> ChosenItemsOf(IShellItemArray* items);

// The window of site (IOleWindow, directly or as the top-level browser's
// service); null where there is none.
HWND OwnerWindowOf(IUnknown* site);

// The file type that HKEY_CLASSES_ROOT gives an extension (".mp3"), UTF-8;
// empty where it names none.
std::string FileTypeOf(const std::string& extension);

#endif
