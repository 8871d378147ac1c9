#include "readonly/toggle_readonly.h"

#include <windows.h>

#include "platform/platform_path.h"
#include "platform/trace.h"

void RunReadonlyCommand(ReadonlyCommand command, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (command == kMakeReadonly) {
            TraceMessage("MakeReadonly -> [%s]\n", path.c_str());
            MakeReadonly(path);
        } else {
            TraceMessage("MakeReadWrite -> [%s]\n", path.c_str());
            MakeReadWrite(path);
        }
    }
}

void MakeReadonly(const std::string& path) {
    std::wstring item;
    if (!PlatformPath(path, &item)) {
        TraceMessage("Could not make %s readonly\n", path.c_str());
        return;
    }
    DWORD attributes = GetFileAttributesW(item.c_str());
    // An item whose attributes cannot be read counts as read-only already.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        return;
    }
    if (SetFileAttributesW(item.c_str(), attributes | FILE_ATTRIBUTE_READONLY)) {
        TraceMessage("Made %s readonly\n", path.c_str());
    } else {
        TraceMessage("Could not make %s readonly\n", path.c_str());
    }
}

void MakeReadWrite(const std::string& path) {
    std::wstring item;
    DWORD attributes = PlatformPath(path, &item) ? GetFileAttributesW(item.c_str())
                                                 : INVALID_FILE_ATTRIBUTES;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        TraceMessage("Could not make %s readwrite\n", path.c_str());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) {
        return;
    }
    if (SetFileAttributesW(item.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
        TraceMessage("Made %s readwrite\n", path.c_str());
    } else {
        TraceMessage("Could not make %s readwrite\n", path.c_str());
    }
}
