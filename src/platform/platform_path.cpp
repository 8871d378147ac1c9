#include "platform/platform_path.h"

#include "platform/paths.h"
#include "platform/trace.h"
#include "platform/wide_text.h"

bool PlatformPath(const std::string& path, std::wstring* wide) {
    switch (FormOf(path)) {
        case PathForm::kAsIs:
            *wide = Wide(path);
            return true;
        case PathForm::kVerbatim:
            *wide = Wide(VerbatimForm(path));
            return true;
        case PathForm::kUnreachable:
            break;
    }
    TraceMessage("Left alone: no path reaches [%s]\n", path.c_str());
    return false;
}

bool ShellPath(const std::string& path, std::wstring* wide) {
    if (FormOf(path) == PathForm::kVerbatim) {
        TraceMessage("Left alone: the shell would take [%s] for another item\n", path.c_str());
        return false;
    }
    return PlatformPath(path, wide);
}
