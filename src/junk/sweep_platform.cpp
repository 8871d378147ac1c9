#include "junk/sweep_platform.h"

namespace {

// Wine's ntdll exports its version; no Windows ntdll does.
bool RunsOnWine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool OlderThanVista() { return LOBYTE(LOWORD(GetVersion())) < 6; }

}  // namespace

SweepPlatform SweepPlatform::Current(ShellFileOperation fileOperation) {
    SweepPlatform platform;
    platform.fileOperation = fileOperation;
    platform.deleteFollowsLinks = RunsOnWine() || OlderThanVista();
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    platform.finalPath = kernel == nullptr ? nullptr
                                           : reinterpret_cast<FinalPathFunction>(reinterpret_cast<void*>(
                                                 GetProcAddress(kernel, "GetFinalPathNameByHandleW")));
    return platform;
}
