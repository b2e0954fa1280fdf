#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"

#include <cstdint>
#include <vector>

// The statistics as an Excel workbook: a sheet of the test's figures (with the results, the
// points and the advice below them), a sheet of the questions, one row each with its figures,
// flags and advice, and a sheet of the options, one row per option of every question with how
// the class and its stronger and weaker part chose it. The bytes of the .xlsx file; throws
// FileError, or WorkbookTooLarge for more options than a sheet has rows.
std::vector<std::uint8_t> StatisticsWorkbook(const CTest& test, const TestStatistics& figures);
