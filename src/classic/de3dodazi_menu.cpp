#include "classic/de3dodazi_menu.h"

#include "categories/category_rules.h"
#include "categories/de3dodazi.h"
#include "classic/drop_selection.h"
#include "shell/menu_text.h"
#include "platform/trace.h"
#include "platform/wide_text.h"

namespace {

static_assert(sizeof(MENUITEMINFOA) == (sizeof(void*) == 8 ? 80 : 48),
              "the shell item's descriptor is the full one");

}  // namespace

const ContractTrace CDE3Dodazi::kTrace = {nullptr, "CDE3Dodazi::Initialize\n", nullptr, nullptr};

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
    if (!FindCategories(selection_, kAnchorName, &categories_)) {
        return E_INVALIDARG;
    }
    offered_ = categories_.size();
    return S_OK;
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
    item.dwTypeData = const_cast<char*>(kDe3DodaziCommand.item);
    if (!InsertMenuItemA(menu, index, TRUE, &item) && submenu != nullptr) {
        DestroyMenu(submenu);  // not taken by the shell's menu: nobody else frees it
    }
    return IdentifiersUsed(offered_ + 1);
}

const char* CDE3Dodazi::HelpText(UINT_PTR /*offset*/) const { return kDe3DodaziCommand.help; }

HRESULT CDE3Dodazi::RunOffset(UINT k, const CMINVOKECOMMANDINFO* /*invocation*/) {
    if (k >= categories_.size() || k >= offered_ || selection_.empty() ||
        selection_.front().rfind('\\') == std::string::npos) {
        return E_INVALIDARG;
    }
    FileSongsInto(selection_, categories_[k], GetActiveWindow());
    return S_OK;
}
