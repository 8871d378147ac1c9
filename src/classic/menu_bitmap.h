// A menu bitmap of the module, loaded when its handler is made and freed when
// the handler is destroyed.
#ifndef WYX_CLASSIC_MENU_BITMAP_H
#define WYX_CLASSIC_MENU_BITMAP_H

#include <windows.h>

class MenuBitmap {
public:
    MenuBitmap() = default;
    ~MenuBitmap();
    MenuBitmap(const MenuBitmap&) = delete;
    MenuBitmap& operator=(const MenuBitmap&) = delete;

    // Loads the module's bitmap resourceId (LoadBitmapA); one that does not
    // load stays null.  0 loads nothing.
    void Load(UINT resourceId);

    HBITMAP Handle() const { return bitmap_; }

private:
    HBITMAP bitmap_ = nullptr;
};

// Inserts a string item by position and, when bitmap is not null, shows the
// bitmap beside it in the unchecked state.
void InsertMenuString(HMENU menu, UINT position, UINT id, const char* text, HBITMAP bitmap);

#endif
