// Where a dialog goes: centred over a reference rectangle, kept inside the
// work area.
#ifndef WYX_MAKEDIR_DIALOG_PLACEMENT_H
#define WYX_MAKEDIR_DIALOG_PLACEMENT_H

struct ScreenRect {
    long left;
    long top;
    long right;
    long bottom;
};

struct ScreenPoint {
    long left;
    long top;
};

// The top left corner of a dialog of the given width and height centred over
// reference and then moved, where it sticks out, back inside workArea.
ScreenPoint CentreDialog(long width, long height, const ScreenRect& reference, const ScreenRect& workArea);

#endif
