#pragma once

#include "common/TestModel.h"

#include <cstdint>
#include <vector>

// The test's protocol as an Excel workbook: one row per entry with the test-taker data, the
// points, maximum, percentage and result graded anew, then each given answer in words. The
// bytes of the .xlsx file; throws FileError, or WorkbookTooLarge for more answers than a sheet
// has columns.
std::vector<std::uint8_t> ProtocolWorkbook(const CTest& test);
