#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Writes the Excel workbook `make` gives to `path`, atomically: on any error the old file stays
// as it was. A protocol or statistics too large for a workbook is bad input (exit status 2).
void WriteWorkbookFile(const std::string& path,
                       const std::function<std::vector<std::uint8_t>()>& make);
