#include "junk/pattern_list.h"

#include "platform/trace.h"

void SplitPatternList(const std::string& text, std::vector<std::string>& list) {
    std::string::size_type start = 0;
    for (std::string::size_type semicolon = text.find(';'); semicolon != std::string::npos;
         semicolon = text.find(';', start)) {
        list.push_back(text.substr(start, semicolon - start));
        TraceMessage("%s\n", list.back().c_str());
        start = semicolon + 1;
    }
    list.push_back(text.substr(start));
    TraceMessage("%s\n", list.back().c_str());
}

std::string JoinPatternList(const std::vector<std::string>& list) {
    std::string text;
    for (std::vector<std::string>::size_type k = 0; k < list.size(); ++k) {
        text += (k == 0 ? "" : ";") + list[k];
    }
    return text;
}
