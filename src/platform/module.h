// The module that this code runs in (the DLL, or a program built from the
// same sources): its instance handle, from which resources are loaded, and
// the per-thread slot through which a dialog object meets its new window.
#ifndef WYX_PLATFORM_MODULE_H
#define WYX_PLATFORM_MODULE_H

#include <windows.h>

namespace Module {

// Called once the module is loaded, and when it goes.
void Startup(HINSTANCE instance);
void Shutdown();

HINSTANCE Instance();

// Binds a dialog object to the next window that its thread's dialog
// procedure sees: set before the dialog is created, taken by the procedure.
// Each thread has a slot of its own, so threads may create dialogs at once.
void SetDialogBeingCreated(void* dialog);
void* TakeDialogBeingCreated();

}  // namespace Module

#endif
