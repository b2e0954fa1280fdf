#include "AnswerReference.h"

#include "FormulaCharacters.h"
#include "ReadNumber.h"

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
