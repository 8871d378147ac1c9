#include "makedir/dialog_placement.h"

namespace {

// Centres one side (divisions by 2 round toward zero), then keeps it in the
// work area: the low edge first, else the high one.
long Place(long size, long referenceLow, long referenceHigh, long workLow, long workHigh) {
    long low = (referenceLow + referenceHigh) / 2 - size / 2;
    if (low < workLow) {
        low = workLow;
    } else if (low + size > workHigh) {
        low = workHigh - size;
    }
    return low;
}

}  // namespace

ScreenPoint CentreDialog(long width, long height, const ScreenRect& reference, const ScreenRect& workArea) {
    return {Place(width, reference.left, reference.right, workArea.left, workArea.right),
            Place(height, reference.top, reference.bottom, workArea.top, workArea.bottom)};
}
