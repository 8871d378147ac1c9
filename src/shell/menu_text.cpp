#include "shell/menu_text.h"

std::string MenuTextOf(const std::string& name) {
    std::string text;
    text.reserve(name.size());
    for (char c : name) {
        text += c;
        if (c == '&') {
            text += '&';
        }
    }
    return text;
}

std::string ShownMenuText(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::string::size_type k = 0; k < text.size(); ++k) {
        if (text[k] != '&') {
            shown += text[k];
        } else if (k + 1 < text.size() && text[k + 1] == '&') {
            shown += '&';
            ++k;
        }
    }
    return shown;
}
