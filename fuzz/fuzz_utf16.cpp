// Names between UTF-16 and the handlers' UTF-8: every sequence of UTF-16
// code units, lone surrogates included, comes back unchanged; text that came
// from UTF-16 comes back unchanged the other way too; any bytes decode to
// text that then round-trips; and the 8-bit form of a name never holds a
// zero byte or a backslash that the name did not hold.
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/utf16.h"

namespace {

size_t CountUnit(const std::u16string& text, char16_t unit) {
    size_t n = 0;
    for (char16_t c : text) {
        n += c == unit;
    }
    return n;
}

size_t CountByte(const std::string& text, char byte) {
    size_t n = 0;
    for (char c : text) {
        n += c == byte;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const std::string utf8 = Utf8FromUtf16(units);
    if (Utf16FromUtf8(utf8) != units || Utf8FromUtf16(Utf16FromUtf8(utf8)) != utf8) {
        std::abort();
    }
    if (CountByte(utf8, '\0') != CountUnit(units, u'\0') ||
        CountByte(utf8, '\\') != CountUnit(units, u'\\')) {
        std::abort();
    }

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string decoded = Utf8FromUtf16(Utf16FromUtf8(bytes));
    if (Utf8FromUtf16(Utf16FromUtf8(decoded)) != decoded) {
        std::abort();
    }
    return 0;
}
