// The DLL entry point.
#include <windows.h>

#include "handlers/trace.h"
#include "server/server_module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    TraceMessage("wyxExtensions.DllMain\n");
    if (reason == DLL_PROCESS_ATTACH) {
        ServerModule::Startup(instance);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        ServerModule::Shutdown();
    }
    return TRUE;
}
