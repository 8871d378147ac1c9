// The DLL entry point.
#include <windows.h>

#include "platform/trace.h"
#include "server/class_entry.h"
#include "server/server_module.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    TraceMessage("wyxExtensions.DllMain\n");
    if (reason == DLL_PROCESS_ATTACH) {
        ServerModule::Startup(instance, g_classTable);
        DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        // reserved is not null when the process is ending, null when the
        // DLL is unloaded by FreeLibrary.
        ServerModule::Shutdown(reserved != nullptr);
    }
    return TRUE;
}
