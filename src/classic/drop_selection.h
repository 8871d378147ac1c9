// The selection that the shell hands a handler: the CF_HDROP drop list of a
// data object, held locked for the length of one Initialize.
#ifndef WYX_CLASSIC_DROP_SELECTION_H
#define WYX_CLASSIC_DROP_SELECTION_H

#include <windows.h>
#include <objidl.h>
#include <shellapi.h>

#include <string>

class DropSelection {
public:
    DropSelection() = default;
    ~DropSelection();  // unlocks the memory, then releases the medium
    DropSelection(const DropSelection&) = delete;
    DropSelection& operator=(const DropSelection&) = delete;

    // Takes the drop list from data.  E_INVALIDARG when there is no data
    // object, it gives no CF_HDROP, the memory cannot be locked, or the list
    // counts no names.
    HRESULT Open(IDataObject* data);

    UINT Count() const { return count_; }

    // The name at index, whole, as UTF-8.  False when it cannot be read:
    // nothing to copy, or a name of MAX_PATH characters or more, which is
    // never cut to another path.
    bool NameAt(UINT index, std::string* name) const;

private:
    STGMEDIUM medium_ = {};
    bool holdsMedium_ = false;
    HDROP drop_ = nullptr;
    UINT count_ = 0;
};

#endif
