#pragma once

#include "common/TestModel.h"

#include <string>
#include <vector>

// The protocol as a table, UTF-8: a header row, then one row per entry with
// the test-taker data, points, maximum, percentage, the result lines joined
// with " / ", and one column per asked position with the given answer in
// readable form (the chosen options' texts, or the typed text).
std::vector<std::vector<std::string>> ProtocolTable(const CTest& test);
