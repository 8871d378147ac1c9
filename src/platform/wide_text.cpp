#include "platform/wide_text.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "platform/utf16.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the platform's wide text is UTF-16");

std::wstring Wide(const std::string& utf8) {
    const std::u16string units = Utf16FromUtf8(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string Utf8(const wchar_t* text, std::size_t length) {
    return Utf8FromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

std::string Utf8(const wchar_t* text) { return Utf8(text, std::wcslen(text)); }

std::string Utf8FromAnsi(const char* text, std::size_t length) {
    if (length == 0) {
        return std::string();
    }
    const int count = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0);
    if (count <= 0) {
        return std::string();
    }
    std::vector<wchar_t> wide(static_cast<std::size_t>(count));
    MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), wide.data(), count);
    return Utf8(wide.data(), wide.size());
}
