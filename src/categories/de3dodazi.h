// "De3Dodazi": filing songs into categories.  The categories are the
// directories that stand beside the "Everything" directory holding the
// chosen songs; filing a song into one makes a hard link to it there, and
// the links that failed are listed in "Error creating links".
#ifndef WYX_CATEGORIES_DE3DODAZI_H
#define WYX_CATEGORIES_DE3DODAZI_H

#include <windows.h>

#include <string>
#include <vector>

#include "shell/menu_command.h"

// The submenu's item (the categories are its commands); it has no picture.
inline constexpr MenuCommand kDe3DodaziCommand = {"De3Dodazi", "Assign MP3-category", 0, 0};

// The file type whose songs are filed: the classic handler is registered
// on it, and Windows 11's command shows only where every item is of it.
extern const char kSongProgId[];

// The categories (full paths, UTF-8) offered for songs, the first of which
// decides: it must lie in a directory whose path holds anchor.  False, with
// the reason traced, when there are none to offer: no songs, the first
// outside the anchor, or the category root cannot be listed.
bool FindCategories(const std::vector<std::string>& songs, const char* anchor,
                    std::vector<std::string>* categories);

// Files every song into category by a hard link named as the song; when
// some fail, lists them in the failure dialog, modal to owner.
void FileSongsInto(const std::vector<std::string>& songs, const std::string& category, HWND owner);

#endif
