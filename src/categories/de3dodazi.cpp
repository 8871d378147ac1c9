#include "categories/de3dodazi.h"

#include "categories/category_rules.h"
#include "categories/link_failure_dialog.h"
#include "platform/find_handle.h"
#include "platform/paths.h"
#include "platform/platform_path.h"
#include "platform/trace.h"
#include "platform/wide_text.h"

const char kSongProgId[] = "Winamp.File";

namespace {

// Appends the categories beside directory (the one holding the songs);
// false when the category root cannot be listed.
bool ListCategories(const std::string& directory, const char* anchor, std::vector<std::string>* categories) {
    std::string root;
    if (!CutAtLastBackslash(directory, &root)) {
        return false;
    }
    std::wstring searchPattern;
    if (!PlatformPath(root, &searchPattern)) {
        return false;
    }
    searchPattern += L"\\*.*";
    WIN32_FIND_DATAW entry;
    FindHandle search(FindFirstFileExW(searchPattern.c_str(), FindExInfoStandard, &entry,
                                       FindExSearchLimitToDirectories, nullptr, 0));
    if (!search.valid()) {
        return false;
    }
    do {
        if (IsCategoryEntry(Utf8(entry.cFileName), entry.dwFileAttributes, anchor)) {
            categories->push_back(JoinPath(root, Utf8(entry.cFileName)));
        }
    } while (FindNextFileW(search.get(), &entry));
    return true;
}

}  // namespace

bool FindCategories(const std::vector<std::string>& songs, const char* anchor,
                    std::vector<std::string>* categories) {
    categories->clear();
    if (songs.empty()) {
        return false;
    }
    const std::string& first = songs.front();
    std::string songDirectory;
    if (!IsCollectionSong(first, anchor) || !CutAtLastBackslash(first, &songDirectory)) {
        TraceMessage("%s not found in %s\n", anchor, first.c_str());
        return false;
    }
    if (!ListCategories(songDirectory, anchor, categories)) {
        TraceMessage("GetDirectories failed\n");
        categories->clear();
        return false;
    }
    return true;
}

void FileSongsInto(const std::vector<std::string>& songs, const std::string& category, HWND owner) {
    std::vector<std::string> failures;
    for (const std::string& path : songs) {
        // Each link is named by its own file's name, wherever the file lies.
        const std::string link = JoinPath(category, NameAfterLastBackslash(path));
        // Windows refuses a path of MAX_PATH characters or more; count it
        // failed here too, whatever the file system would take.
        // Both reached as themselves, whatever the platform would make of
        // their names.
        std::wstring platformLink, platformSong;
        if (Wide(link).size() >= MAX_PATH || !PlatformPath(link, &platformLink) ||
            !PlatformPath(path, &platformSong) ||
            !CreateHardLinkW(platformLink.c_str(), platformSong.c_str(), nullptr)) {
            failures.push_back(link);
        }
    }
    if (!failures.empty()) {
        CLinkFailureDlg dialog(failures);
        dialog.DoModal(owner, 0);
    }
}
