#include "junk/directory_identity.h"

#include <windows.h>

#include "handlers/find_handle.h"

bool VisitedDirectories::Enter(const std::wstring& path) {
    // Only the attributes are read; every other opener may go on sharing it.
    FileHandle directory(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!directory.valid() || !GetFileInformationByHandle(directory.get(), &information)) {
        return true;
    }
    const std::uint64_t index =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return entered_.insert({information.dwVolumeSerialNumber, index}).second;
}
