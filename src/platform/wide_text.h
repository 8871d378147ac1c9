// Text at the platform's edge: the handlers hold names and paths as UTF-8
// (see utf16.h) and hand them to the platform's wide functions, so that no
// name is ever replaced by a best-fit or "?" form of itself.
#ifndef WYX_PLATFORM_WIDE_TEXT_H
#define WYX_PLATFORM_WIDE_TEXT_H

#include <cstddef>
#include <string>

std::wstring Wide(const std::string& utf8);
std::string Utf8(const wchar_t* text, std::size_t length);
std::string Utf8(const wchar_t* text);  // zero-terminated
inline std::string Utf8(const std::wstring& text) { return Utf8(text.data(), text.size()); }

// 8-bit text of the ANSI code page, as UTF-8.
std::string Utf8FromAnsi(const char* text, std::size_t length);

#endif
