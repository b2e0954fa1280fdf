#pragma once

#include "common/TestModel.h"
#include "grading/TestStatistics.h"

#include <optional>
#include <string>

// The statistics of a test's protocol in test-tool's three forms, UTF-8.

// For reading: the test's figures, the results, then a table of the questions and the answers
// given to each.
std::string StatisticsText(const CTest& test, const TestStatistics& figures);

// For scripts: every figure, absent ones as null.
std::string StatisticsJson(const CTest& test, const TestStatistics& figures);

// For spreadsheets: the test's figures, the results, the points and then one row per question,
// as four tables one below the other.
std::string StatisticsCsv(const CTest& test, const TestStatistics& figures);

// A figure with `decimals` digits after the point (a point whatever the locale), or `absent`.
std::string Decimal(const std::optional<double>& value, int decimals, const std::string& absent);
