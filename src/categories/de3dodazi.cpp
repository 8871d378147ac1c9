#include "categories/de3dodazi.h"

#include "categories/category_rules.h"
#include "categories/link_failure_dialog.h"
#include "handlers/drop_selection.h"
#include "handlers/find_handle.h"
#include "handlers/menu_text.h"
#include "handlers/paths.h"
#include "handlers/platform_path.h"
#include "handlers/trace.h"
#include "handlers/wide_text.h"

namespace {

const char kSubmenuText[] = "De3Dodazi";
const char kHelpText[] = "Assign MP3-category";

static_assert(sizeof(MENUITEMINFOA) == (sizeof(void*) == 8 ? 80 : 48),
              "the shell item's descriptor is the full one");

}  // namespace

const ContractTrace CDE3Dodazi::kTrace = {nullptr, "CDE3Dodazi::Initialize\n", nullptr, nullptr};

CDE3Dodazi::CDE3Dodazi() : anchorName_(kAnchorName) {}

HRESULT CDE3Dodazi::TakeSelection(PCIDLIST_ABSOLUTE /*folderList*/, IDataObject* data) {
    // Each Initialize starts afresh, so a repeated one does not pile up names.
    selection_.clear();
    categories_.clear();
    offered_ = 0;

    DropSelection drop;
    HRESULT hr = drop.Open(data);
    if (FAILED(hr)) {
        return hr;
    }
    for (UINT index = 0; index < drop.Count(); ++index) {
        std::string name;
        if (drop.NameAt(index, &name)) {
            selection_.push_back(name);
        }
    }
    if (selection_.empty()) {
        return E_INVALIDARG;
    }
    const std::string& first = selection_.front();
    if (first.find(anchorName_) == std::string::npos) {
        TraceMessage("%s not found in %s\n", anchorName_, first.c_str());
        return E_INVALIDARG;
    }
    std::string selectionDirectory;
    if (!CutAtLastBackslash(first, &selectionDirectory)) {
        return E_INVALIDARG;
    }
    if (!GetDirectories(selectionDirectory)) {
        TraceMessage("GetDirectories failed\n");
        return E_INVALIDARG;
    }
    offered_ = categories_.size();
    return S_OK;
}

bool CDE3Dodazi::GetDirectories(const std::string& directory) {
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
        if (IsCategoryDirectory(entry)) {
            categories_.push_back(JoinPath(root, Utf8(entry.cFileName)));
        }
    } while (FindNextFileW(search.get(), &entry));
    return true;
}

bool CDE3Dodazi::IsCategoryDirectory(const WIN32_FIND_DATAW& entry) const {
    return IsCategoryEntry(Utf8(entry.cFileName), entry.dwFileAttributes, anchorName_);
}

HRESULT CDE3Dodazi::AddItems(HMENU menu, UINT index, UINT idCmdFirst, UINT idCmdLast, UINT flags) {
    if (flags & CMF_DEFAULTONLY) {
        return IdentifiersUsed(0);
    }
    // Never hand the shell an identifier above idCmdLast: when the range
    // cannot hold every category and the submenu item, the categories that
    // do not fit are left out.  The range holds room + 1 identifiers; room
    // is counted instead, so that a range of every UINT does not wrap to 0.
    if (idCmdLast < idCmdFirst) {
        return IdentifiersUsed(0);
    }
    const UINT room = idCmdLast - idCmdFirst;
    offered_ = categories_.size() <= room ? categories_.size() : room;

    HMENU submenu = CreatePopupMenu();
    if (offered_ > 0) {
        // All categories share one root: their names start at the same place.
        const std::string::size_type nameStart = categories_[0].rfind('\\') + 1;
        for (size_t k = 0; k < offered_; ++k) {
            InsertMenuW(submenu, 1, MF_BYPOSITION | MF_STRING, idCmdFirst + k,
                        Wide(MenuTextOf(categories_[k].substr(nameStart))).c_str());
        }
    }
    MENUITEMINFOA item = {};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID;
    item.fType = MFT_STRING;
    item.wID = idCmdFirst + static_cast<UINT>(offered_);
    item.hSubMenu = submenu;
    item.dwTypeData = const_cast<char*>(kSubmenuText);
    if (!InsertMenuItemA(menu, index, TRUE, &item) && submenu != nullptr) {
        DestroyMenu(submenu);  // not taken by the shell's menu: nobody else frees it
    }
    return IdentifiersUsed(offered_ + 1);
}

const char* CDE3Dodazi::HelpText(UINT_PTR /*offset*/) const { return kHelpText; }

HRESULT CDE3Dodazi::RunOffset(UINT k, const CMINVOKECOMMANDINFO* /*invocation*/) {
    if (k >= categories_.size() || k >= offered_ || selection_.empty() ||
        selection_.front().rfind('\\') == std::string::npos) {
        return E_INVALIDARG;
    }
    LinkSelectionInto(categories_[k]);
    return S_OK;
}

void CDE3Dodazi::LinkSelectionInto(const std::string& category) {
    std::vector<std::string> failures;
    for (const std::string& path : selection_) {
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
        dialog.DoModal(GetActiveWindow(), 0);
    }
}
