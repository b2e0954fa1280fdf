// The table of every case a benchmark run ends with.

#include "bench/Summary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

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

std::string Header() {
    return Padded("case", 60) + Padded("measured", 30) + Padded("ratio (spread)", 18) + "goal\n";
}

std::string Line(const Row& row) {
    return Padded(row.name, 60) + Padded(row.measured, 30) + Padded(row.ratio, 18) +
           Padded(row.goal, 14) + (row.met ? "met" : "NOT MET") + "\n";
}

void AddDurationRow(const std::string& name, const std::vector<double>& seconds, double goal,
                    const char* unit) {
    if (seconds.empty()) {
        AddFailedRow(name, "no figure");
        return;
    }
    const double median = Median(seconds);
    const auto [low, high] = std::minmax_element(seconds.begin(), seconds.end());
    // Goals of a second or more are read in seconds, the others in milliseconds.
    const bool inSeconds = goal >= 1;
    const double scale = inSeconds ? 1 : 1e3;
    const char* const units = inSeconds ? "s" : "ms";
    const int digits = inSeconds ? 2 : 1;
    char measured[128], wanted[64];
    std::snprintf(measured, sizeof measured, "%.*f %s%s (%.*f-%.*f)", digits, median * scale, units,
                  unit, digits, *low * scale, digits, *high * scale);
    std::snprintf(wanted, sizeof wanted, "<= %g %s%s", goal * scale, units, unit);
    Rows().push_back({name, measured, Format("%.2f", median / goal), wanted, median <= goal});
}

} // namespace

void AddRatioRow(const std::string& name, const std::vector<double>& subject,
                 const std::vector<double>& baseline, double goal) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < subject.size() && i < baseline.size(); ++i)
        ratios.push_back(subject[i] / baseline[i]);
    if (ratios.empty()) {
        AddFailedRow(name, "no figure");
        return;
    }
    const double ratio = Median(ratios);
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    Rows().push_back(
        {name, Format("%.0f ms vs %.0f ms", Median(subject) * 1e3, Median(baseline) * 1e3),
         Format("%.2f (%.2f-%.2f)", ratio, *low, *high), Format("<= %.1f", goal), ratio <= goal});
}

void AddPeakRow(const std::string& name, double peakBytes, double fileBytes, double goal) {
    const double ratio = peakBytes / fileBytes;
    Rows().push_back({name, Format("%.1f MB of %.1f MB", peakBytes / 1e6, fileBytes / 1e6),
                      Format("%.2f", ratio), Format("<= %.1f", goal), ratio <= goal});
}

void AddTimeRow(const std::string& name, const std::vector<double>& seconds, double goal) {
    AddDurationRow(name, seconds, goal, "");
}

void AddCpuTimeRow(const std::string& name, const std::vector<double>& seconds, double goal) {
    AddDurationRow(name, seconds, goal, " CPU");
}

void AddFailedRow(const std::string& name, const std::string& why) {
    Rows().push_back({name, why, "-", "-", false});
}

void PrintSummary() {
    std::string table;
    for (const Row& row : Rows())
        table += Line(row);
    std::printf("\n%s%s", Header().c_str(), table.c_str());
    const char* shared = std::getenv("BENCH_SUMMARY");
    if (!shared || !*shared)
        return;
    std::ifstream existing(shared);
    const bool fresh = existing.peek() == std::ifstream::traits_type::eof();
    std::ofstream out(shared, std::ios::app);
    if (fresh)
        out << Header();
    out << table;
}
