// Paths as the handlers hold them (UTF-8, single backslashes), and how the
// platform's path handling would read them.  Plain rules over strings, so
// that they can be read, tested and fuzzed alone.
#ifndef WYX_PLATFORM_PATHS_H
#define WYX_PLATFORM_PATHS_H

#include <cstddef>
#include <string>

// Joining paths: left part, one backslash, right part, without looking at the
// left part's last character (a drive root such as C:\ gives two backslashes).
inline std::string JoinPath(const std::string& left, const std::string& right) {
    std::string path;
    path.reserve(left.size() + 1 + right.size());
    path += left;
    path += '\\';
    path += right;
    return path;
}

// Whether name (as a directory listing gives it) is one component that a
// path can hold as itself: not empty, not "." or "..", and free of
// separators, wildcards, stream markers and the other characters that a
// Windows name never holds.  A Unix file system, seen through Wine or a
// network share, lists names such as "..\victim", "*" or "a:b": joined into
// a path they would name other items, so they are never joined.
bool IsOneComponent(const std::string& name);

// How a path reaches the platform's file functions.
enum class PathForm {
    kAsIs,        // the platform reads it as the item it names
    kVerbatim,    // its path handling would name another item: a component
                  // that ends in a dot or a blank (both are dropped) or that
                  // is a device name (NUL, CON.txt, ...); the \\?\ form
                  // reaches the item itself
    kUnreachable  // a component that no path can name as itself
};

// The form that path needs.  A path that already is in the \\?\ form is
// taken as it is.  Runs of backslashes (as the join gives after a drive
// root) mean one, and change nothing.
PathForm FormOf(const std::string& path);

// The \\?\ form of an absolute path (C:\... or \\server\share\...), with
// every run of backslashes made one, as the platform's handling would have
// read it.  Empty when the path is not absolute.
std::string VerbatimForm(const std::string& path);

// A typed name resolved inside a folder whose path needs the \\?\ form: the
// platform normalised placeholder + "\" + name, where placeholder is the
// folder's depth of placeholder components (PlaceholderFolder); the result
// keeps the folder's own components for the placeholders that survived and
// appends the rest.  Empty when the result cannot be mapped back.
std::string PlaceholderFolder(const std::string& folder, const std::string& name,
                              std::string* component);
std::string MapPlaceholders(const std::string& folder, const std::string& component,
                            const std::string& normalised);

#endif
