#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The arithmetic of the statistics: how the values of the attempts lie, and the moments of
// pairs of values.

// How values of the attempts lie, as a spreadsheet gives them: mean, median (the mean of the two
// middle values for an even count), standard deviation (STDEV: divided by the count less one),
// skewness (SKEW) and excess kurtosis (KURT), least and greatest. A figure the count or values
// cannot give is absent: the deviation of one value, the skewness of fewer than three, the
// kurtosis of fewer than four, either of values that never vary.
struct Spread {
    double Mean = 0;
    double Median = 0;
    std::optional<double> StandardDeviation;
    std::optional<double> Skewness;
    std::optional<double> Kurtosis;
    std::uint32_t Minimum = 0;
    std::uint32_t Maximum = 0;

    bool operator==(const Spread&) const = default;
};

// `values` must not be empty.
Spread SpreadOf(std::vector<std::uint32_t> values);

// Mean, variance and correlation of pairs of whole numbers, from exact sums: values that never
// vary have a variance of exactly 0, and a correlation of 0 is not taken for a slightly negative
// one. Variances divide by the count (they feed the ratios of alpha and KR-20, where the divisor
// cancels); SampleDeviationX divides by the count less one, as a spreadsheet's STDEV. The sums
// stay exact for up to 2^24 pairs of values below 2^40.
class PairMoments {
public:
    __extension__ using Wide = unsigned __int128;
    __extension__ using SignedWide = __int128;

    void Add(std::uint64_t x, std::uint64_t y);

    std::uint64_t Count() const { return std::uint64_t(count_); }
    // 0 while nothing was added.
    double MeanX() const;
    double MeanY() const;
    double VarianceX() const;
    double VarianceY() const;
    double Covariance() const;
    // Absent for fewer than two pairs.
    std::optional<double> SampleDeviationX() const;
    // Pearson's correlation; absent for fewer than two pairs or when either side never varies.
    std::optional<double> Correlation() const;

    // The count times the sum of products about the means: the covariance times count².
    SignedWide CrossProducts() const {
        return SignedWide(count_ * products_) - SignedWide(sumX_ * sumY_);
    }
    // The same for the pairs `xs` and `ys` make sorted each in ascending order: the greatest any
    // pairing of these values can reach. They must be the values added, each side in any order;
    // they are sorted here.
    SignedWide LargestCrossProducts(std::span<std::uint32_t> xs, std::span<std::uint32_t> ys) const;
    // The same from how many of the values on each side are 0, 1, 2...
    SignedWide LargestCrossProducts(std::span<const std::uint32_t> xCounts,
                                    std::span<const std::uint32_t> yCounts) const;

private:
    // The sums of squares and products about the means, times the count.
    Wide SquaresX() const { return count_ * squaresX_ - sumX_ * sumX_; }
    Wide SquaresY() const { return count_ * squaresY_ - sumY_ * sumY_; }

    Wide count_ = 0;
    Wide sumX_ = 0;
    Wide sumY_ = 0;
    Wide squaresX_ = 0;
    Wide squaresY_ = 0;
    Wide products_ = 0;
};
