#pragma once

#include "grading/TestStatistics.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Points of attempts gathered for a bar chart: every value from the least scored to the greatest
// its own bar, empty ones too, while they are at most `most`; else ranges of one width.
struct PointBin {
    std::uint32_t From = 0;
    std::uint32_t To = 0; // inclusive
    std::uint32_t Attempts = 0;
};

std::vector<PointBin> PointBins(const std::vector<ValueCount>& counts, std::size_t most);

// Whether the attempts had different maxima (a random subset of questions worth different
// points), so that their points cannot be set side by side, only their percentages.
bool MixedMaxima(const TestStatistics& figures);

// What the distribution shows: the attempts' points, or their percentages when the maxima are
// mixed; ascending, each with how many attempts got it.
std::vector<ValueCount> ChartedValues(const TestStatistics& figures);

// A step of the count axis that reads well: 1, 2 or 5 times a power of ten, giving at most
// `ticks` steps up to `largest`.
std::uint32_t TickStep(std::uint32_t largest, std::uint32_t ticks);
