// Points of attempts gathered into the bars of a chart.

#include "reports/PointBins.h"

#include <algorithm>

std::vector<PointBin> PointBins(const std::vector<ValueCount>& counts, std::size_t most) {
    if (counts.empty() || most == 0)
        return {};
    const std::uint64_t least = counts.front().Value;
    const std::uint64_t span = std::uint64_t(counts.back().Value) - least + 1;
    const std::uint64_t width = (span + most - 1) / most;
    std::vector<PointBin> bins(std::size_t((span + width - 1) / width));
    for (std::size_t i = 0; i < bins.size(); ++i) {
        bins[i].From = std::uint32_t(least + i * width);
        bins[i].To = std::uint32_t(
            std::min<std::uint64_t>(least + (i + 1) * width - 1, counts.back().Value));
    }
    for (const ValueCount& count : counts)
        bins[std::size_t((count.Value - least) / width)].Attempts += count.Attempts;
    return bins;
}

bool MixedMaxima(const TestStatistics& figures) {
    return figures.MaxPoints && figures.MaxPoints->Minimum != figures.MaxPoints->Maximum;
}

std::vector<ValueCount> ChartedValues(const TestStatistics& figures) {
    if (!MixedMaxima(figures))
        return figures.PointCounts;
    std::vector<std::uint32_t> attempts(101, 0);
    for (const AttemptResult& attempt : figures.AttemptResults)
        ++attempts[std::min<std::uint32_t>(attempt.Percent, 100)];
    std::vector<ValueCount> counts;
    for (std::uint32_t percent = 0; percent <= 100; ++percent)
        if (attempts[percent] > 0)
            counts.push_back({percent, attempts[percent]});
    return counts;
}

std::uint32_t TickStep(std::uint32_t largest, std::uint32_t ticks) {
    ticks = std::max<std::uint32_t>(ticks, 1);
    for (std::uint64_t power = 1;; power *= 10)
        for (const std::uint64_t step : {power, 2 * power, 5 * power})
            if (step * ticks >= largest)
                return std::uint32_t(step);
}
