// The path rules: the form a path needs, its \\?\ form, and a typed name
// mapped back from a stand-in folder.
#include <cstdlib>

#include "fuzz_input.h"
#include "shell/menu_text.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = SplitInput(data, size, 3);
    const std::string& path = parts[0];
    const std::string& name = parts[1];

    // A name without separators that no path holds makes every path it is
    // joined into unreachable (one with separators is many names: the walk
    // never joins it), and no name makes an unreachable folder reachable.
    const PathForm folderForm = FormOf(path);
    const PathForm joinedForm = FormOf(JoinPath(path, name));
    const bool madeVerbatim = JoinPath(path, name).compare(0, 4, "\\\\?\\") == 0;
    if (!name.empty() && name.find('\\') == std::string::npos && !IsOneComponent(name) &&
        joinedForm != PathForm::kUnreachable && !madeVerbatim) {
        std::abort();
    }
    // (A folder "\\server" is no folder: joined to a name it becomes a share.)
    const bool onDrive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    if (onDrive && folderForm == PathForm::kUnreachable && joinedForm != PathForm::kUnreachable) {
        std::abort();
    }

    // The \\?\ form of a path that needs it is taken as it is, holds one
    // backslash between names, and keeps every name.
    if (folderForm == PathForm::kVerbatim) {
        const std::string verbatim = VerbatimForm(path);
        if (verbatim.compare(0, 4, "\\\\?\\") != 0 || FormOf(verbatim) != PathForm::kAsIs ||
            verbatim.find("\\\\", 4) != std::string::npos || VerbatimForm(verbatim) != verbatim) {
            std::abort();
        }
    }

    // Mapping back keeps the folder's own names for every placeholder left,
    // whatever the platform made of the rest.
    std::string placeholder;
    const std::string stand = PlaceholderFolder(path, name, &placeholder);
    if (name.find(placeholder) != std::string::npos || stand.compare(0, 3, "C:\\") != 0) {
        std::abort();
    }
    const std::string mapped = MapPlaceholders(path, placeholder, stand + "\\" + parts[2]);
    if (folderForm == PathForm::kVerbatim && parts[2].empty() && mapped.empty()) {
        std::abort();
    }

    // A name shown in a menu is the name itself.
    if (ShownMenuText(MenuTextOf(name)) != name) {
        std::abort();
    }
    return 0;
}
