// The arithmetic of the statistics: spread of values and moments of pairs.

#include "grading/StatisticsMath.h"

#include <algorithm>
#include <cmath>

namespace {

// Sums of the second, third and fourth powers of the values' distances from their mean.
struct CentralSums {
    double Squares = 0;
    double Cubes = 0;
    double Fourths = 0;
};

// Distances are taken as doubles, so values below the mean give negative ones instead of wrapping.
// Cubes keeps their sign: for 1, 2, 6 with mean 3 the distances -2, -1, 3 give Squares 14, Cubes
// 18 and Fourths 98.
CentralSums CentralSumsOf(const std::vector<std::uint32_t>& values, double mean) {
    CentralSums sums;
    for (const std::uint32_t value : values) {
        const double distance = value - mean;
        const double square = distance * distance;
        sums.Squares += square;
        sums.Cubes += square * distance;
        sums.Fourths += square * square;
    }
    return sums;
}

// Sorts the values, by counting them when they range over no more than their count.
void SortValues(std::span<std::uint32_t> values) {
    if (values.empty())
        return;
    const std::uint32_t largest = *std::max_element(values.begin(), values.end());
    // Below this bound the table of counts is no longer than the values themselves. For 2, 0, 2
    // the largest is 2 and the size 3, so the counts 1, 0, 2 are written back as 0, 2, 2.
    if (largest >= values.size()) {
        std::sort(values.begin(), values.end());
        return;
    }
    std::vector<std::uint32_t> counts(largest + 1, 0);
    for (const std::uint32_t value : values)
        ++counts[value];
    std::size_t at = 0;
    for (std::uint32_t value = 0; value <= largest; ++value)
        for (std::uint32_t count = counts[value]; count > 0; --count)
            values[at++] = value;
}

} // namespace

Spread SpreadOf(std::vector<std::uint32_t> values) {
    // The order gives the least, greatest and median by position; front and back need at least one
    // value.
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
    // The variance divides by n - 1, which is 0 for a single value, so the deviation and the shape
    // figures are left unset.
    if (count < 2)
        return spread;
    const double n = double(count);
    const CentralSums sums = CentralSumsOf(values, spread.Mean);
    const double variance = sums.Squares / (n - 1);
    spread.StandardDeviation = std::sqrt(variance);
    // Computed from the least and greatest, not the sums, which rounding may leave above 0.
    if (spread.Minimum == spread.Maximum)
        return spread;
    // The factor n - 2 would be 0 for two values. For 1, 2, 6 the variance is 14 / 2 = 7 and the
    // skewness 1.5 * 18 / (7 * 2.646), about 1.46.
    if (count >= 3)
        spread.Skewness =
            n / ((n - 1) * (n - 2)) * sums.Cubes / (variance * *spread.StandardDeviation);
    // Needs four values because of the factor n - 3. The subtracted term makes this the excess
    // over a normal distribution: 1, 2, 3, 4 give 12.3 - 13.5 = -1.2.
    if (count >= 4)
        spread.Kurtosis =
            n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sums.Fourths / (variance * variance) -
            3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3));
    return spread;
}

void PairMoments::Add(std::uint64_t x, std::uint64_t y) {
    ++count_;
    sumX_ += x;
    sumY_ += y;
    // One factor is converted first so that the multiplication itself is done in Wide.
    squaresX_ += Wide(x) * x;
    squaresY_ += Wide(y) * y;
    products_ += Wide(x) * y;
}

double PairMoments::MeanX() const {
    return count_ == 0 ? 0 : double(sumX_) / double(count_);
}

double PairMoments::MeanY() const {
    return count_ == 0 ? 0 : double(sumY_) / double(count_);
}

double PairMoments::VarianceX() const {
    return count_ == 0 ? 0 : double(SquaresX()) / double(count_ * count_);
}

double PairMoments::VarianceY() const {
    return count_ == 0 ? 0 : double(SquaresY()) / double(count_ * count_);
}

double PairMoments::Covariance() const {
    return count_ == 0 ? 0 : double(CrossProducts()) / double(count_ * count_);
}

std::optional<double> PairMoments::SampleDeviationX() const {
    if (count_ < 2)
        return std::nullopt;
    // Divides by n(n - 1), where VarianceX divides by n squared, so this is the sample deviation
    // and needs two pairs.
    return std::sqrt(double(SquaresX()) / double(count_ * (count_ - 1)));
}

std::optional<double> PairMoments::Correlation() const {
    const Wide squaresX = SquaresX();
    const Wide squaresY = SquaresY();
    // A side whose values are all equal has no spread to divide by, so there is no correlation.
    if (count_ < 2 || squaresX == 0 || squaresY == 0)
        return std::nullopt;
    const double correlation =
        double(CrossProducts()) / (std::sqrt(double(squaresX)) * std::sqrt(double(squaresY)));
    // Rounding can push a perfect correlation slightly past 1 or -1.
    return std::clamp(correlation, -1.0, 1.0);
}

PairMoments::SignedWide PairMoments::LargestCrossProducts(std::span<std::uint32_t> xs,
                                                          std::span<std::uint32_t> ys) const {
    // The sum of products is greatest when both sides are in the same order: 1, 3 with 2, 5 give
    // 17, the other pairing 11. The caller's spans are left sorted. They must hold the values
    // already added, since count_ and the sums come from Add; here the result is 2 * 17 - 4 * 7 =
    // 6.
    SortValues(xs);
    SortValues(ys);
    Wide products = 0;
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i)
        products += Wide(xs[i]) * ys[i];
    return SignedWide(count_ * products) - SignedWide(sumX_ * sumY_);
}

PairMoments::SignedWide
PairMoments::LargestCrossProducts(std::span<const std::uint32_t> xCounts,
                                  std::span<const std::uint32_t> yCounts) const {
    // Pairs the smallest values left on both sides, as many at a time as both have.
    Wide products = 0;
    // The index is the value and the element how often it occurs. x and y stand one past the value
    // in hand, hence the x - 1 and y - 1 below. Counts {1, 2} and {2, 1} mean 0, 1, 1 and 0, 0, 1,
    // whose products sum to 1.
    std::size_t x = 0, y = 0;
    std::uint32_t xLeft = 0, yLeft = 0;
    for (;;) {
        while (xLeft == 0 && x < xCounts.size())
            xLeft = xCounts[x++];
        while (yLeft == 0 && y < yCounts.size())
            yLeft = yCounts[y++];
        // One side has run out, so nothing is left to pair.
        if (xLeft == 0 || yLeft == 0)
            break;
        const std::uint32_t pairs = std::min(xLeft, yLeft);
        products += Wide(x - 1) * (y - 1) * pairs;
        xLeft -= pairs;
        yLeft -= pairs;
    }
    return SignedWide(count_ * products) - SignedWide(sumX_ * sumY_);
}
