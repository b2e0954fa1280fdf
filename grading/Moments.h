#pragma once

#include <cstdint>
#include <optional>

// Mean, variance and correlation of pairs of whole numbers, from exact sums: values that never
// vary have a variance of exactly 0, and a correlation of 0 is not taken for a slightly negative
// one. Variances divide by the count: they describe the attempts at hand, not a population
// behind them. The sums stay exact for up to 2^24 pairs of values below 2^40.
class PairMoments {
public:
    void Add(std::uint64_t x, std::uint64_t y);

    std::uint64_t Count() const { return std::uint64_t(count_); }
    // 0 while nothing was added.
    double MeanX() const;
    double VarianceX() const;
    double VarianceY() const;
    // Pearson's correlation; absent for fewer than two pairs or when either side never varies.
    std::optional<double> Correlation() const;

private:
    __extension__ using Wide = unsigned __int128;
    __extension__ using SignedWide = __int128;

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
