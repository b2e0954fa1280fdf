// The syntax check of a grading formula, shared by both programs.

#include "grading/FormulaCheck.h"

#include "common/Cp1251Literal.h"
#include "grading/FormulaText.h"

#include <array>
#include <optional>
#include <string>

namespace {

// The characters a formula may hold outside its strings.
constexpr std::array<bool, 256> AllowedOutsideStrings = [] {
    std::array<bool, 256> allowed{};
    for (const char c : std::string_view("!\"$%&-0123456789:<=>?@^|"))
        allowed[static_cast<unsigned char>(c)] = true;
    return allowed;
}();

std::string WithoutBlanks(std::string_view formula) {
    std::string text;
    text.reserve(formula.size());
    for (const char c : formula)
        if (!IsBlank(c))
            text.push_back(c);
    return text;
}

// Reads `^$N-M` / `^%N-M` one character at a time, from the `$` or `%` on.
class RangeReference {
public:
    enum class Step { Accepted, Ended, Wrong };

    Step Take(char c) {
        switch (part_) {
        case Part::Marker:
            part_ = Part::First;
            return Step::Accepted;
        case Part::First:
            if (IsDecimalDigit(c))
                return TakeDigit();
            if (c == '-' && digits_ > 0) {
                part_ = Part::Last;
                digits_ = 0;
                return Step::Accepted;
            }
            return Step::Wrong;
        case Part::Last:
            if (IsDecimalDigit(c))
                return TakeDigit();
            // The range ends at its last digit; what follows, a `-` included, is
            // read as outside the range.
            return digits_ > 0 ? Step::Ended : Step::Wrong;
        }
        return Step::Wrong;
    }

    bool Complete() const { return part_ == Part::Last && digits_ > 0; }

private:
    enum class Part { Marker, First, Last };

    Step TakeDigit() { return ++digits_ <= MaxNumberDigits ? Step::Accepted : Step::Wrong; }

    Part part_ = Part::Marker;
    std::size_t digits_ = 0;
};

} // namespace

std::uint8_t CheckFormula(std::string_view formula) {
    const std::string text = WithoutBlanks(formula);
    bool inString = false;
    bool conditionOpen = false;
    std::optional<RangeReference> range;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char previous = i > 0 ? text[i - 1] : '\0';
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (inString) {
            if (c == '"' && previous != '\\')
                inString = false;
            continue;
        }
        if (range) {
            const auto step = range->Take(c);
            if (step == RangeReference::Step::Wrong)
                return 5;
            if (step == RangeReference::Step::Accepted)
                continue;
            range.reset();
        }
        if (!AllowedOutsideStrings[static_cast<unsigned char>(c)])
            return 1;
        switch (c) {
        case '?':
            if (conditionOpen)
                return 2;
            conditionOpen = true;
            break;
        case ':':
            if (!conditionOpen)
                return 2;
            conditionOpen = false;
            break;
        case '@':
            if (next != '"')
                return 3;
            break;
        case '^':
            if (next == '$' || next == '%')
                range.emplace();
            else if (!IsDecimalDigit(next))
                return 4;
            break;
        case '"':
            inString = true;
            break;
        default:
            break;
        }
    }
    if (range && !range->Complete())
        return 5;
    return 0;
}

std::string FormulaErrorText(std::uint8_t code) {
    // The two lines of a message are joined by LF then CR, in this order.
    const std::string lineBreak = "\n\r";
    switch (code) {
    case 0:
        return Cp1251("Нет ошибок");
    case 1:
        return Cp1251("Указаны недопустимые символы") + lineBreak +
               Cp1251("нажмите на кнопку \">>\" для просмотра возможных написаний");
    case 2:
        return Cp1251("Синтаксическая ошибка") + lineBreak +
               Cp1251("Символы \"?\" и \":\" должны соблюдать очередь");
    case 3:
        return Cp1251("Синтаксическая ошибка") + lineBreak +
               Cp1251("После символа \"@\" должна следовать строка");
    case 4:
        return Cp1251("Синтаксическая ошибка") + lineBreak +
               Cp1251("Не указано число после символа \"^\"");
    case 5:
        return Cp1251("Не правильно указан диапозон");
    default:
        return {};
    }
}
