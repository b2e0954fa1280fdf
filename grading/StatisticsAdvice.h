#pragma once

#include "grading/TestStatistics.h"

#include <string>
#include <vector>

// What the test's figures say, in plain words, and what a teacher might do: whether there are
// enough attempts to judge by, how reliable the points are (or why that cannot be told), how far
// an attempt's points may stray, and whether the test was hard or easy for the class. One
// sentence or two each, Windows-1251.
std::vector<std::string> TestAdvice(const TestStatistics& figures);

// Bounds of the advice, named in docs/statistics.md.
inline constexpr double HighReliability = 0.8;
inline constexpr double AcceptableReliability = 0.7;
inline constexpr double LowReliability = 0.5;
inline constexpr double HardTestPercent = 35;
inline constexpr double EasyTestPercent = 85;
inline constexpr double MarkedSkewness = 1;
