#include "platform/module.h"

namespace {

HINSTANCE g_instance = nullptr;
DWORD g_dialogSlot = TLS_OUT_OF_INDEXES;

}  // namespace

namespace Module {

void Startup(HINSTANCE instance) {
    g_instance = instance;
    g_dialogSlot = TlsAlloc();
}

void Shutdown() {
    if (g_dialogSlot != TLS_OUT_OF_INDEXES) {
        TlsFree(g_dialogSlot);
        g_dialogSlot = TLS_OUT_OF_INDEXES;
    }
}

HINSTANCE Instance() { return g_instance; }

void SetDialogBeingCreated(void* dialog) {
    if (g_dialogSlot != TLS_OUT_OF_INDEXES) {
        TlsSetValue(g_dialogSlot, dialog);
    }
}

void* TakeDialogBeingCreated() {
    if (g_dialogSlot == TLS_OUT_OF_INDEXES) {
        return nullptr;
    }
    void* dialog = TlsGetValue(g_dialogSlot);
    TlsSetValue(g_dialogSlot, nullptr);
    return dialog;
}

}  // namespace Module
