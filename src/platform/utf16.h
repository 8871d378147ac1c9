// Names as the file system holds them (UTF-16 code units) and as the handlers
// hold them (8-bit text).  The 8-bit form is UTF-8, extended as the platform's
// names require: a code unit of a surrogate pair that stands alone (which
// Windows file names may hold) is written as its own three-byte sequence, so
// that every UTF-16 name comes back unchanged.
#ifndef WYX_PLATFORM_UTF16_H
#define WYX_PLATFORM_UTF16_H

#include <cstddef>
#include <string>

std::string Utf8FromUtf16(const char16_t* text, std::size_t length);
inline std::string Utf8FromUtf16(const std::u16string& text) {
    return Utf8FromUtf16(text.data(), text.size());
}

// The inverse of Utf8FromUtf16.  A byte that starts no valid sequence stands
// for U+FFFD; the handlers make no such text themselves.
std::u16string Utf16FromUtf8(const std::string& text);

#endif
