// An owned directory search handle, closed when released.
#ifndef WYX_HANDLERS_FIND_HANDLE_H
#define WYX_HANDLERS_FIND_HANDLE_H

#include <windows.h>

class FindHandle {
public:
    explicit FindHandle(HANDLE search) : search_(search) {}
    ~FindHandle() {
        if (valid()) {
            FindClose(search_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool valid() const { return search_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return search_; }

private:
    HANDLE search_;
};

#endif
