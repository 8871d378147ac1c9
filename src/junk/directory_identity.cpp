#include "junk/directory_identity.h"

#include <vector>

#include "platform/find_handle.h"

namespace {

// Only the attributes are read; every other opener may go on sharing it.
HANDLE OpenForAttributes(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool FinalPathOf(FinalPathFunction finalPath, HANDLE item, DWORD flags, std::wstring* real) {
    std::vector<wchar_t> buffer(MAX_PATH + 8);
    DWORD length = finalPath(item, buffer.data(), static_cast<DWORD>(buffer.size()), flags);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);  // the size it needs, its zero included
        length = finalPath(item, buffer.data(), static_cast<DWORD>(buffer.size()), flags);
    }
    if (length == 0 || length >= buffer.size()) {
        return false;
    }
    real->assign(buffer.data(), length);
    return true;
}

}  // namespace

bool RealPath(FinalPathFunction finalPath, const std::wstring& path, std::wstring* real) {
    if (finalPath == nullptr) {
        return false;
    }
    FileHandle item(OpenForAttributes(path));
    if (!item.valid()) {
        return false;
    }
    // A volume without a drive letter has its volume name instead; each
    // volume is always named the same one way, so real paths compare.
    return FinalPathOf(finalPath, item.get(), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS, real) ||
           FinalPathOf(finalPath, item.get(), FILE_NAME_NORMALIZED | VOLUME_NAME_GUID, real);
}

bool LiesWithin(const std::wstring& inner, const std::wstring& outer) {
    if (inner.compare(0, outer.size(), outer) != 0) {
        return false;
    }
    return inner.size() == outer.size() || outer.back() == L'\\' || inner[outer.size()] == L'\\';
}

bool VisitedDirectories::Enter(const std::wstring& path) {
    FileHandle directory(OpenForAttributes(path));
    BY_HANDLE_FILE_INFORMATION information;
    if (!directory.valid() || !GetFileInformationByHandle(directory.get(), &information)) {
        return true;
    }
    const std::uint64_t index =
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return entered_.insert({information.dwVolumeSerialNumber, index}).second;
}
