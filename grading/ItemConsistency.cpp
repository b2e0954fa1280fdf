// Internal consistency of a test's items: Cronbach's alpha and KR-20.

#include "grading/ItemConsistency.h"

std::optional<double> Consistency(std::size_t items, double varianceSum, double totalVariance) {
    if (items < 2 || totalVariance <= 0)
        return std::nullopt;
    const double k = double(items);
    return k / (k - 1) * (1 - varianceSum / totalVariance);
}

void ItemConsistency::Add(std::size_t item, std::uint32_t points, std::uint32_t maxPoints) {
    const bool right = maxPoints > 0 && points == maxPoints;
    Sums& sums = items_[item];
    sums.Points += points;
    sums.Squares += std::uint64_t(points) * points;
    sums.Right += right;
    points_ += points;
    right_ += right;
    partial_ |= points > 0 && points < maxPoints;
}

void ItemConsistency::EndAttempt() {
    sums_.Add(points_, right_);
    points_ = 0;
    right_ = 0;
}

double ItemConsistency::Variance(std::uint64_t sum, std::uint64_t squares) const {
    __extension__ using Wide = unsigned __int128;
    const Wide count = sums_.Count();
    return count == 0 ? 0 : double(count * squares - Wide(sum) * sum) / double(count * count);
}

std::optional<double> ItemConsistency::Alpha() const {
    double variances = 0;
    for (const Sums& item : items_)
        variances += Variance(item.Points, item.Squares);
    return Consistency(items_.size(), variances, sums_.VarianceX());
}

std::optional<double> ItemConsistency::Kr20() const {
    if (partial_)
        return std::nullopt;
    double variances = 0;
    for (const Sums& item : items_)
        variances += Variance(item.Right, item.Right);
    return Consistency(items_.size(), variances, sums_.VarianceY());
}
