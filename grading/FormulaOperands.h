#pragma once

#include "common/TestModel.h"
#include "grading/PreparedTest.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The numbers a grading formula reads for one entry: its points, their percentage and the
// answer values of its answers (the points of the options an answer picks, whatever the
// scoring rule). An answer number past the entry's last answer names nothing and reads 0.
class FormulaOperands {
public:
    // The answers' values are worked out only for a formula that `readsAnswers`; without them
    // every answer reads 0.
    FormulaOperands(const PreparedTest& test, const PlpRec& entry, std::uint32_t maxPoints,
                    bool readsAnswers);

    std::uint16_t Points() const { return points_; }
    // 0 when the maximum is 0.
    std::uint32_t Percentage() const { return percentage_; }

    // `^N`
    std::uint16_t AnswerValue(std::uint16_t answer) const;
    // `^$N-M`: the sum over the answers N to M (the bounds in either order).
    std::uint16_t RangeSum(std::uint16_t first, std::uint16_t last) const;
    // `^%N-M`: that sum as a truncated percentage of the greatest values the answers allow;
    // 0 when those are 0.
    std::uint16_t RangePercentage(std::uint16_t first, std::uint16_t last) const;

private:
    struct Totals {
        std::uint64_t Values = 0;
        std::uint64_t Greatest = 0;
    };
    Totals RangeTotals(std::uint16_t first, std::uint16_t last) const;

    std::uint16_t points_;
    std::uint32_t percentage_;
    std::vector<std::uint16_t> values_;
    // Running totals of the answers before each position, one more than the answers.
    std::vector<Totals> before_;
};

// Reads the answer reference whose `^` stands just before `at`: `^N`, `^$N-M` or `^%N-M`, with
// spaces allowed after the `^`. Gives its value and moves `at` past it (past the `^` and its
// spaces when no digit follows, reading answer 0).
std::uint16_t ReadAnswerReference(std::string_view text, std::size_t& at,
                                  const FormulaOperands& operands);
