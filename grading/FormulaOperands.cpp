// The numbers a grading formula reads for one entry.

#include "grading/FormulaOperands.h"

#include "grading/FormulaText.h"
#include "grading/GradeSession.h"

#include <algorithm>
#include <utility>

FormulaOperands::FormulaOperands(const PreparedTest& test, const PlpRec& entry,
                                 std::uint32_t maxPoints, bool readsAnswers)
    : points_(entry.Points), percentage_(::Percentage(Scores{entry.Points, maxPoints})) {
    before_.push_back({});
    if (!readsAnswers)
        return;
    // No formula number reaches past answer 9999.
    const std::size_t count = std::min<std::size_t>(entry.Answers.size(), MaxFormulaNumber + 1);
    values_.reserve(count);
    before_.reserve(count + 1);
    entry.Answers.ForEachView(count, [&](const AnswerView& answer) {
        const std::uint16_t value = test.Value(answer);
        values_.push_back(value);
        before_.push_back({before_.back().Values + value,
                           before_.back().Greatest + test.GreatestValue(answer.Question)});
    });
}

std::uint16_t FormulaOperands::AnswerValue(std::uint16_t answer) const {
    return answer < values_.size() ? values_[answer] : 0;
}

FormulaOperands::Totals FormulaOperands::RangeTotals(std::uint16_t first,
                                                     std::uint16_t last) const {
    if (first > last)
        std::swap(first, last);
    const std::size_t begin = std::min<std::size_t>(first, values_.size());
    const std::size_t end = std::min<std::size_t>(std::size_t(last) + 1, values_.size());
    return {before_[end].Values - before_[begin].Values,
            before_[end].Greatest - before_[begin].Greatest};
}

std::uint16_t FormulaOperands::RangeSum(std::uint16_t first, std::uint16_t last) const {
    return std::uint16_t(RangeTotals(first, last).Values);
}

std::uint16_t FormulaOperands::RangePercentage(std::uint16_t first, std::uint16_t last) const {
    const Totals totals = RangeTotals(first, last);
    if (totals.Greatest == 0)
        return 0;
    return std::uint16_t(totals.Values * 100 / totals.Greatest);
}

namespace {

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at;
}

// A range's bound, its digits read across blanks as the check reads them; 0 when none.
std::uint16_t ReadRangeBound(std::string_view text, std::size_t& at, bool& found) {
    std::uint16_t bound = 0;
    std::size_t digits = 0;
    at = SkipBlanks(text, at);
    while (at < text.size() && IsDecimalDigit(text[at]) && digits < MaxNumberDigits) {
        bound = std::uint16_t(bound * 10 + (text[at] - '0'));
        ++digits;
        at = SkipBlanks(text, at + 1);
    }
    found = digits > 0;
    return bound;
}

struct AnswerRange {
    std::uint16_t First = 0;
    std::uint16_t Last = 0;
};

// `N-M` after the `$` or `%`; a missing last bound makes the range one answer long.
AnswerRange ReadRange(std::string_view text, std::size_t& at) {
    AnswerRange range;
    bool found = false;
    range.First = ReadRangeBound(text, at, found);
    range.Last = range.First;
    if (at < text.size() && text[at] == '-') {
        ++at;
        const std::uint16_t last = ReadRangeBound(text, at, found);
        if (found)
            range.Last = last;
    }
    return range;
}

} // namespace

std::uint16_t ReadAnswerReference(std::string_view text, std::size_t& at,
                                  const FormulaOperands& operands) {
    while (at < text.size() && text[at] == ' ')
        ++at;
    if (at < text.size() && (text[at] == '$' || text[at] == '%')) {
        const bool percentage = text[at] == '%';
        ++at;
        const AnswerRange range = ReadRange(text, at);
        return percentage ? operands.RangePercentage(range.First, range.Last)
                          : operands.RangeSum(range.First, range.Last);
    }
    const NumberRead number = ReadNumber(text.substr(at));
    at += number.Digits;
    return operands.AnswerValue(number.Value);
}
