#include "classic/menu_bitmap.h"

#include "platform/module.h"

MenuBitmap::~MenuBitmap() {
    if (bitmap_ != nullptr) {
        DeleteObject(bitmap_);
    }
}

void MenuBitmap::Load(UINT resourceId) {
    if (resourceId != 0 && bitmap_ == nullptr) {
        bitmap_ = LoadBitmapA(Module::Instance(), MAKEINTRESOURCEA(resourceId));
    }
}

void InsertMenuString(HMENU menu, UINT position, UINT id, const char* text, HBITMAP bitmap) {
    InsertMenuA(menu, position, MF_BYPOSITION | MF_STRING, id, text);
    if (bitmap != nullptr) {
        SetMenuItemBitmaps(menu, position, MF_BYPOSITION, bitmap, nullptr);
    }
}
