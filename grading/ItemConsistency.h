#pragma once

#include "grading/StatisticsMath.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Internal consistency of a test's items (its questions, or the positions of an attempt's
// questions under a random subset) over attempts that each answered every item once:
// Cronbach's alpha, and KR-20 while every answer scored 0 or its maximum.
// k / (k - 1) * (1 - the items' variances summed / the variance of their sum); absent for fewer
// than two items or sums that never vary.
std::optional<double> Consistency(std::size_t items, double varianceSum, double totalVariance);

class ItemConsistency {
public:
    explicit ItemConsistency(std::size_t items) : items_(items) {}

    std::size_t Items() const { return items_.size(); }

    // One attempt's answer to `item`: its points and the most it could earn.
    void Add(std::size_t item, std::uint32_t points, std::uint32_t maxPoints);
    // After the attempt's last answer.
    void EndAttempt();

    // k / (k - 1) * (1 - sum of the items' variances / variance of the attempts' sums); absent
    // for fewer than two items or sums that never vary.
    std::optional<double> Alpha() const;
    // The same over right (the maximum, above 0) or wrong; absent also when some answer scored
    // between 0 and its maximum.
    std::optional<double> Kr20() const;

private:
    // Exact for up to 2^16 attempts at items worth up to 2^16 points.
    struct Sums {
        std::uint64_t Points = 0;
        std::uint64_t Squares = 0;
        std::uint64_t Right = 0; // right (1) or wrong (0), its own square
    };

    // The variance of values of a sum and a sum of squares, over the attempts.
    double Variance(std::uint64_t sum, std::uint64_t squares) const;

    std::vector<Sums> items_;
    PairMoments sums_;         // per attempt: points, and answers right
    std::uint64_t points_ = 0; // of the attempt under way
    std::uint64_t right_ = 0;
    bool partial_ = false;
};
