// The wide path through which the platform's file functions reach exactly
// the item that a path names, never a neighbour that its path handling would
// make of it (see paths.h).
#ifndef WYX_PLATFORM_PLATFORM_PATH_H
#define WYX_PLATFORM_PLATFORM_PATH_H

#include <string>

// The path itself, or its \\?\ form where the platform would read it as
// another item.  False (and traced) when no path reaches the item.
bool PlatformPath(const std::string& path, std::wstring* wide);

// The same for the shell's file operation, which takes no \\?\ form: false
// (and traced) also where only that form would reach the item.
bool ShellPath(const std::string& path, std::wstring* wide);

#endif
