#include "Summary.h"

#include <algorithm>
#include <cstdio>

namespace {

struct Row {
    std::string name;
    std::string measured;
    std::string ratio;
    std::string goal;
    bool met = false;
};

std::vector<Row>& Rows() {
    static std::vector<Row> rows;
    return rows;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Format(const char* format, double a, double b = 0, double c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// UTF-8 text filled with spaces to `width` characters.
std::string Padded(std::string text, std::size_t width) {
    const auto characters = std::size_t(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    if (characters < width)
        text.append(width - characters, ' ');
    return text;
}

} // namespace

void AddRatioRow(const std::string& name, const std::vector<double>& subject,
                 const std::vector<double>& baseline, double goal) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < subject.size() && i < baseline.size(); ++i)
        ratios.push_back(subject[i] / baseline[i]);
    const double ratio = Median(ratios);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    Rows().push_back({name,
                      Format("%.0f ms vs %.0f ms", Median(subject) * 1e3, Median(baseline) * 1e3),
                      Format("%.2f (%.2f-%.2f)", ratio, *low, *high), Format("<= %.1f", goal),
                      ratio <= goal});
}

void AddPeakRow(const std::string& name, double peakBytes, double fileBytes, double goal) {
    const double ratio = peakBytes / fileBytes;
    Rows().push_back({name, Format("%.1f MB of %.1f MB", peakBytes / 1e6, fileBytes / 1e6),
                      Format("%.2f", ratio), Format("<= %.1f", goal), ratio <= goal});
}

void AddTimeRow(const std::string& name, const std::vector<double>& seconds, double goal) {
    const double median = Median(seconds);
    const auto [low, high] = std::minmax_element(seconds.begin(), seconds.end());
    Rows().push_back({name, Format("%.1f ms (%.1f-%.1f)", median * 1e3, *low * 1e3, *high * 1e3),
                      Format("%.2f", median / goal), Format("<= %.0f ms", goal * 1e3),
                      median <= goal});
}

void PrintSummary() {
    std::printf("\n%s%s%s%s\n", Padded("case", 56).c_str(), Padded("measured", 28).c_str(),
                Padded("ratio (spread)", 18).c_str(), "goal");
    for (const Row& row : Rows())
        std::printf("%s%s%s%s %s\n", Padded(row.name, 56).c_str(), Padded(row.measured, 28).c_str(),
                    Padded(row.ratio, 18).c_str(), Padded(row.goal, 10).c_str(),
                    row.met ? "met" : "NOT MET");
}
