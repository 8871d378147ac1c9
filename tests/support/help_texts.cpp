#include "support/help_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

void ExpectHelpText(IContextMenu* menu, const HelpCase& c) {
    const bool wide = (c.flags & GCS_UNICODE) != 0;
    char buffer[128];
    std::memset(buffer, 0x5A, sizeof buffer);
    EXPECT_EQ(c.expected, menu->GetCommandString(c.offset, c.flags, nullptr, buffer, c.cchMax));
    size_t written = 0;
    if (c.expected == S_OK && c.cchMax > 0) {
        if (wide) {
            EXPECT_EQ(std::wstring(c.text, c.text + std::strlen(c.text)),
                      std::wstring(reinterpret_cast<const WCHAR*>(buffer)));
        } else {
            EXPECT_STREQ(c.text, buffer);
        }
        written = (std::strlen(c.text) + 1) * (wide ? sizeof(WCHAR) : 1);
    }
    for (size_t i = written; i < sizeof buffer; ++i) {
        ASSERT_EQ(0x5A, static_cast<unsigned char>(buffer[i])) << "byte " << i << " was written";
    }
}
