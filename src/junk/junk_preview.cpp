#include "junk/junk_preview.h"

#include "platform/find_handle.h"
#include "platform/paths.h"
#include "platform/platform_path.h"
#include "platform/wide_text.h"
#include "junk/junk_sweep.h"

namespace {

std::uint64_t SizeOf(const WIN32_FIND_DATAW& entry) {
    return (static_cast<std::uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

bool IsDotName(const wchar_t* name) {
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Sums below a wide directory path (in the \\?\ form where it is absolute,
// so that no depth ends the count).
void Measure(const std::wstring& directory, std::uint64_t* size, std::uint64_t* files) {
    WIN32_FIND_DATAW entry;
    FindHandle search(FindFirstFileW((directory + L"\\*").c_str(), &entry));
    if (!search.valid()) {
        return;
    }
    do {
        if (IsDotName(entry.cFileName)) {
            continue;
        }
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            *size += SizeOf(entry);
            ++*files;
        } else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
            Measure(directory + L"\\" + entry.cFileName, size, files);
        }
    } while (FindNextFileW(search.get(), &entry));
}

class Collector : public SweepObserver {
public:
    Collector(std::vector<PreviewItem>* items, PreviewProgress* progress)
        : items_(items), progress_(progress) {}

    void Request(const std::string& path, const WIN32_FIND_DATAW& entry,
                 const std::string& pattern, const DirectoryTotals* totals) override {
        if (!items_->empty() && items_->back().path == path) {
            return;  // the same file by a further pattern
        }
        PreviewItem item;
        item.path = path;
        item.pattern = pattern;
        item.directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (item.directory && totals != nullptr) {
            // Counted by the sweep as it went through it.
            item.size = totals->size;
            item.files = totals->files;
        } else if (item.directory) {
            item.files = 0;
            MeasureDirectory(path, &item.size, &item.files);
        } else {
            item.size = SizeOf(entry);
        }
        items_->push_back(item);
    }
    bool Entering(const std::string& directory) override {
        if (progress_ != nullptr && !progress_->Walking(directory, items_->size())) {
            cancelled_ = true;
        }
        return !cancelled_;
    }
    bool Cancelled() const { return cancelled_; }

private:
    std::vector<PreviewItem>* items_;
    PreviewProgress* progress_;
    bool cancelled_ = false;
};

}  // namespace

void MeasureDirectory(const std::string& path, std::uint64_t* size, std::uint64_t* files) {
    const std::string verbatim = VerbatimForm(path);
    std::wstring wide;
    if (!verbatim.empty() && FormOf(path) != PathForm::kUnreachable) {
        wide = Wide(verbatim);
    } else if (!PlatformPath(path, &wide)) {
        return;
    }
    Measure(wide, size, files);
}

PreviewOutcome PreviewJunk(const std::string& folder, const JunkPatterns& patterns,
                           std::vector<PreviewItem>* items, PreviewProgress* progress,
                           const SweepPlatform& platform) {
    items->clear();
    std::wstring wide;
    if (!PlatformPath(folder, &wide)) {
        return PreviewOutcome::kUnreadable;
    }
    WIN32_FIND_DATAW entry;
    {
        FindHandle search(FindFirstFileW((wide + L"\\*").c_str(), &entry));
        if (!search.valid()) {
            return PreviewOutcome::kUnreadable;
        }
    }
    Collector collector(items, progress);
    JunkSweep(patterns, platform, &collector).SweepDirectory(folder);
    return collector.Cancelled() ? PreviewOutcome::kCancelled : PreviewOutcome::kDone;
}

std::vector<std::string> StillJunk(const std::vector<PreviewItem>& items, const JunkPatterns& patterns,
                                   std::vector<std::string>* changed, const SweepPlatform& platform) {
    std::vector<std::string> junk;
    for (const PreviewItem& item : items) {
        const std::string::size_type cut = item.path.rfind('\\');
        std::vector<PreviewItem> now;
        if (cut != std::string::npos) {
            // The folder as the sweep had it: a drive root keeps its backslash.
            const std::string folder = item.path.substr(0, cut);
            Collector collector(&now, nullptr);
            JunkSweep(patterns, platform, &collector).VisitOne(folder, item.path.substr(cut + 1));
        }
        if (now.size() == 1 && now[0].path == item.path && now[0].directory == item.directory) {
            junk.push_back(item.path);
        } else {
            changed->push_back(item.path);
        }
    }
    return junk;
}
