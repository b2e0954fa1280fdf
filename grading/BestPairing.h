#pragma once

#include "grading/StatisticsMath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Each question's points and the points of the rest of their attempts, gathered for the best
// pairing of them that discriminative efficiency compares with: counted by value while the
// values range over little (a class's points do), else kept side by side to be sorted.
class BestPairings {
public:
    // `answers[q]` answers to question q, each earning up to `maxima[q]`; no attempt earned more
    // than `largestTotal`.
    BestPairings(const std::vector<std::uint32_t>& answers,
                 const std::vector<std::uint32_t>& maxima, std::uint64_t largestTotal);

    void Add(std::size_t question, std::uint32_t points, std::uint64_t rest);

    // The greatest cross products (PairMoments::CrossProducts) any pairing of the question's
    // values reaches; `moments` holds the same pairs.
    PairMoments::SignedWide Largest(std::size_t question, const PairMoments& moments);

private:
    bool counted_ = false;
    std::vector<std::size_t> xStarts_; // per question, into xs_
    std::vector<std::size_t> yStarts_; // per question, into ys_
    std::vector<std::size_t> filled_;  // side by side: how far each question's part is filled
    std::vector<std::uint32_t> xs_;    // counts of each value, or the values
    std::vector<std::uint32_t> ys_;
};
