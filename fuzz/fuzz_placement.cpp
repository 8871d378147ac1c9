// Dialog placement: a dialog that fits the work area ends up inside it; one
// whose centred place is inside keeps that place; sides are independent.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "makedir/dialog_placement.h"

namespace {

long Take(const uint8_t*& data, size_t& size) {
    int16_t value = 0;  // screen coordinates of a realistic size
    if (size >= sizeof value) {
        std::memcpy(&value, data, sizeof value);
        data += sizeof value;
        size -= sizeof value;
    }
    return value;
}

long Centred(long size, long low, long high) { return (low + high) / 2 - size / 2; }

void CheckSide(long place, long size, long low, long high, long workLow, long workHigh) {
    const long centred = Centred(size, low, high);
    if (centred >= workLow && centred + size <= workHigh) {
        if (place != centred) std::abort();
    } else if (centred < workLow) {
        if (place != workLow) std::abort();
    } else if (place != workHigh - size) {
        std::abort();
    }
    if (size <= workHigh - workLow && (place < workLow || place + size > workHigh)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const long width = Take(data, size) & 0x7FFF;
    const long height = Take(data, size) & 0x7FFF;
    ScreenRect reference = {Take(data, size), Take(data, size), Take(data, size), Take(data, size)};
    ScreenRect work = {Take(data, size), Take(data, size), Take(data, size), Take(data, size)};
    if (work.right < work.left || work.bottom < work.top) {
        return 0;  // a work area is never inside out
    }
    const ScreenPoint place = CentreDialog(width, height, reference, work);
    CheckSide(place.left, width, reference.left, reference.right, work.left, work.right);
    CheckSide(place.top, height, reference.top, reference.bottom, work.top, work.bottom);
    return 0;
}
