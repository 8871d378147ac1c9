#include "settings/preview_report.h"

#include <cstdio>

namespace {

const char* KindOf(const PreviewItem& item) { return item.directory ? "directory" : "file"; }

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos &&
        (text.empty() || (text.front() != ' ' && text.back() != ' '))) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

}  // namespace

std::string GroupedNumber(std::uint64_t number) {
    std::string digits = std::to_string(number);
    for (std::string::size_type at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, ",");
    }
    return digits;
}

std::string PreviewTotals(const std::vector<PreviewItem>& items) {
    std::uint64_t bytes = 0;
    for (const PreviewItem& item : items) {
        bytes += item.size;
    }
    return GroupedNumber(items.size()) + (items.size() == 1 ? " item, " : " items, ") + GroupedNumber(bytes) +
           " bytes";
}

std::string PreviewLines(const std::vector<PreviewItem>& items, double seconds) {
    std::string text;
    for (const PreviewItem& item : items) {
        text += std::string(KindOf(item)) + "\t" + std::to_string(item.size) + "\t" + std::to_string(item.files) +
                "\t" + item.pattern + "\t" + item.path + "\n";
    }
    char time[40];
    std::snprintf(time, sizeof time, "%.2f", seconds);
    return text + PreviewTotals(items) + ", found in " + time + " s\n";
}

std::string PreviewCsv(const std::vector<PreviewItem>& items) {
    std::string csv = "path,kind,size,pattern\r\n";
    for (const PreviewItem& item : items) {
        csv += CsvField(item.path) + "," + KindOf(item) + "," + std::to_string(item.size) + "," +
               CsvField(item.pattern) + "\r\n";
    }
    return csv;
}
