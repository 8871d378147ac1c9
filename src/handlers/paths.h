// Joining paths: left part, one backslash, right part, without looking at the
// left part's last character (a drive root such as C:\ gives two backslashes).
#ifndef WYX_HANDLERS_PATHS_H
#define WYX_HANDLERS_PATHS_H

#include <string>

inline std::string JoinPath(const std::string& left, const std::string& right) {
    std::string path;
    path.reserve(left.size() + 1 + right.size());
    path += left;
    path += '\\';
    path += right;
    return path;
}

#endif
