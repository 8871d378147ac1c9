// What a handler of wyxExtensions.DLL has to ask of the platform, and
// nothing more: the bitmaps its constructor loads (LoadBitmapA) and frees,
// RemoveJunk's read of the junk settings, the folder or selection that
// Initialize takes (SHGetPathFromIDListW, or the drop list through GetData,
// GlobalLock and DragQueryFileW), De3Dodazi's directory search, and the
// menu calls of QueryContextMenu.  What lies between these calls in a
// handler is the handler's own cost.
#ifndef WYX_BENCHMARKS_PLATFORM_CALLS_H
#define WYX_BENCHMARKS_PLATFORM_CALLS_H

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "baseline_classes.h"

struct PlatformCallsKind {
    PlatformCalls calls;
    enum Selection { kFolderFirstName, kFolderFirstAllNames, kSelectionAndCategories } selection;
    bool readsJunkSettings;
    struct Item {
        const char* text;
        UINT bitmap;  // 0: none
    } items[2];       // the plain items; a null text ends them
};

extern const PlatformCallsKind kPlatformCallsOf[4];  // in the order of PlatformCalls

class PlatformCallsOf {
public:
    // kind: null for a handler that makes no call at all.
    PlatformCallsOf(const PlatformCallsKind* kind, HINSTANCE instance);
    ~PlatformCallsOf();
    PlatformCallsOf(const PlatformCallsOf&) = delete;
    PlatformCallsOf& operator=(const PlatformCallsOf&) = delete;

    HRESULT Initialize(PCIDLIST_ABSOLUTE folderList, IDataObject* data);
    // The number of identifiers used.
    UINT AddItems(HMENU menu, UINT index, UINT idCmdFirst);

private:
    HRESULT ReadSelection(IDataObject* data);
    void ReadCategories(const WCHAR* firstName);

    const PlatformCallsKind* kind_;
    HBITMAP bitmaps_[2] = {};
    WCHAR folder_[MAX_PATH] = {};
    std::vector<std::wstring> categories_;
};

#endif
