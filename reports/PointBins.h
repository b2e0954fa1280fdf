#pragma once

#include "TestStatistics.h"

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
