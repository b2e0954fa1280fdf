// The best pairing of each question's points with the rest of their attempts.

#include "grading/BestPairing.h"

#include <span>

BestPairings::BestPairings(const std::vector<std::uint32_t>& answers,
                           const std::vector<std::uint32_t>& maxima, std::uint64_t largestTotal)
    : xStarts_(answers.size() + 1), yStarts_(answers.size() + 1) {
    std::uint64_t all = 0, cells = 0;
    for (std::size_t q = 0; q < answers.size(); ++q) {
        all += answers[q];
        cells += maxima[q] + 1 + largestTotal + 1;
    }
    // Counting costs a cell per value that may come; it pays while there are no more cells than
    // values.
    counted_ = cells <= 2 * all;
    for (std::size_t q = 0; q < answers.size(); ++q) {
        xStarts_[q + 1] = xStarts_[q] + (counted_ ? maxima[q] + 1 : answers[q]);
        yStarts_[q + 1] = yStarts_[q] + (counted_ ? largestTotal + 1 : answers[q]);
    }
    xs_.assign(xStarts_.back(), 0);
    ys_.assign(yStarts_.back(), 0);
    if (!counted_)
        filled_.assign(answers.size(), 0);
}

void BestPairings::Add(std::size_t question, std::uint32_t points, std::uint64_t rest) {
    if (counted_) {
        ++xs_[xStarts_[question] + points];
        ++ys_[yStarts_[question] + rest];
        return;
    }
    const std::size_t at = filled_[question]++;
    xs_[xStarts_[question] + at] = points;
    ys_[yStarts_[question] + at] = std::uint32_t(rest);
}

PairMoments::SignedWide BestPairings::Largest(std::size_t question, const PairMoments& moments) {
    const auto part = [&](std::vector<std::uint32_t>& values,
                          const std::vector<std::size_t>& starts) {
        return std::span<std::uint32_t>(values.data() + starts[question],
                                        starts[question + 1] - starts[question]);
    };
    const std::span<std::uint32_t> xs = part(xs_, xStarts_), ys = part(ys_, yStarts_);
    if (counted_)
        return moments.LargestCrossProducts(std::span<const std::uint32_t>(xs),
                                            std::span<const std::uint32_t>(ys));
    return moments.LargestCrossProducts(xs, ys);
}
