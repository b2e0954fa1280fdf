#pragma once

#include <cstdint>
#include <vector>

// How values of the attempts lie: mean, median (the mean of the two middle values for an even
// count), standard deviation (divided by the count), least and greatest.
struct Spread {
    double Mean = 0;
    double Median = 0;
    double StandardDeviation = 0;
    std::uint32_t Minimum = 0;
    std::uint32_t Maximum = 0;
};

// `values` must not be empty.
Spread SpreadOf(std::vector<std::uint32_t> values);
