/*
 * Summarises values by sorting its own copy, so that the least, greatest and median are read by
 * position, then passing over them twice, for the mean and for the deviation around it. Values 1,
 * 2, 3, 6 have median 2.5 and mean 3.
 */
#include "Spread.h"

#include <algorithm>
#include <cmath>

Spread SpreadOf(std::vector<std::uint32_t> values) {
    std::sort(values.begin(), values.end());
    const std::size_t count = values.size();
    Spread spread;
    spread.Minimum = values.front();
    spread.Maximum = values.back();
    spread.Median =
        count % 2 ? values[count / 2] : (double(values[count / 2 - 1]) + values[count / 2]) / 2;
    std::uint64_t sum = 0;
    for (const std::uint32_t value : values)
        sum += value;
    spread.Mean = double(sum) / double(count);
    double squares = 0;
    for (const std::uint32_t value : values)
        squares += (value - spread.Mean) * (value - spread.Mean);
    spread.StandardDeviation = std::sqrt(squares / double(count));
    return spread;
}
