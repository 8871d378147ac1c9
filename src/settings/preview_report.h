// The preview as text: lines for a console and CSV for a file.
#ifndef WYX_SETTINGS_PREVIEW_REPORT_H
#define WYX_SETTINGS_PREVIEW_REPORT_H

#include <cstdint>
#include <string>
#include <vector>

#include "junk/junk_preview.h"

// 1234567 as "1,234,567".
std::string GroupedNumber(std::uint64_t number);

// "3 items, 1,234 bytes" (the total of items).
std::string PreviewTotals(const std::vector<PreviewItem>& items);

// One line per item (kind, size in bytes, file count, pattern, path, split
// by tabs), then the totals and the walk's time.
std::string PreviewLines(const std::vector<PreviewItem>& items, double seconds);

// CSV (RFC 4180, UTF-8, lines ended by CR LF): a header line, then one row
// per item: path, kind ("file" or "directory"), size in bytes, pattern.
std::string PreviewCsv(const std::vector<PreviewItem>& items);

#endif
