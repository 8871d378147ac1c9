// One row of the server's class table.
#ifndef WYX_SERVER_CLASS_ENTRY_H
#define WYX_SERVER_CLASS_ENTRY_H

#include <windows.h>

// Creates a handler object: plain when outer is null, aggregated otherwise.
typedef HRESULT (*InstanceCreator)(IUnknown* outer, REFIID riid, void** object);
// Creates the class object of a row, handing it the row's instance creator.
typedef HRESULT (*ClassObjectCreator)(InstanceCreator creator, REFIID riid, void** object);

// Runs the class's registry script, to register (TRUE) or to unregister.
typedef HRESULT (*RegistrationRoutine)(BOOL registering);

struct ClassEntry {
    const CLSID* clsid;                       // null ends the table
    RegistrationRoutine updateRegistry;       // null: registered by its package, not here
    ClassObjectCreator createClassObject;
    InstanceCreator createInstance;
    IUnknown* classObject;                    // cached from the first request until detach
};

// The class table: one row per class, ended by a row without CLSID.
extern ClassEntry g_classTable[];

#endif
