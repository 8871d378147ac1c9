#include "command/de3dodazi_command.h"

#include "categories/category_rules.h"
#include "command/shell_items.h"
#include "command/table_command.h"
#include "shell/menu_text.h"
#include "shell/selection_rules.h"

namespace {

bool IsSongs(const std::vector<ChosenItem>& items) {
    return IsSongSelection(items, kSongProgId, kAnchorName, &FileTypeOf);
}

}  // namespace

bool CDE3DodaziCommand::ShownFor(const std::vector<ChosenItem>& items) const { return IsSongs(items); }

HRESULT CDE3DodaziCommand::SubCommands(std::vector<ComPtr<IExplorerCommand>>* commands) {
    // The songs are those the entry was last shown for.
    std::vector<std::string> categories;
    if (!IsSongs(shownFor_) || !FindCategories(PathsOf(shownFor_), kAnchorName, &categories)) {
        return S_OK;  // an entry with nothing under it
    }
    for (const std::string& category : categories) {
        ComPtr<IExplorerCommand> item;
        const HRESULT hr = TableCommand::Create(
            MenuTextOf(NameAfterLastBackslash(category)), kDe3DodaziCommand.help, 0, &IsSongs,
            [category](const std::vector<std::string>& songs, HWND owner) {
                FileSongsInto(songs, category, owner != nullptr ? owner : GetActiveWindow());
            },
            &item);
        if (FAILED(hr)) {
            return hr;
        }
        commands->push_back(std::move(item));
    }
    return S_OK;
}
