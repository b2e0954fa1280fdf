#pragma once

#include "school/SchoolResults.h"

#include <string>
#include <vector>

// The school's results as a table, the same in test-tool and in the server's window: the
// titles of its columns, a row's cells (UTF-8), and the table as CSV for a spreadsheet.
const std::vector<std::string>& ResultsHeader();
std::vector<std::string> ResultCells(const SchoolResult& result);
std::string ResultsCsv(const std::vector<SchoolResult>& results);
