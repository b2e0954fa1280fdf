#pragma once

#include <string>
#include <string_view>
#include <vector>

// Spreadsheets take UTF-8 for Cyrillic only after this mark.
inline constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// One record (RFC 4180): fields joined by commas, a field quoted when it
// holds a comma, a quote or a line break (its quotes doubled), ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

// A text that others typed (test-takers, formula authors), kept from being
// run as a spreadsheet formula: one beginning with =, +, -, @, a tab or a
// carriage return gets an apostrophe in front.
std::string InertText(std::string_view text);
