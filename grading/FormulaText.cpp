// Reading the text of a grading formula: character classes, numbers, quoted strings.

#include "grading/FormulaText.h"

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && IsSpaceOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpaceOrControl(text.back()))
        text.remove_suffix(1);
    return text;
}

NumberRead ReadNumber(std::string_view text) {
    NumberRead number;
    while (number.Digits < text.size() && number.Digits < MaxNumberDigits &&
           IsDecimalDigit(text[number.Digits])) {
        number.Value = std::uint16_t(number.Value * 10 + (text[number.Digits] - '0'));
        ++number.Digits;
    }
    return number;
}

std::size_t StringEnd(std::string_view text, std::size_t start) {
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] == '"' && (i == start || text[i - 1] != '\\'))
            return i;
    return std::string_view::npos;
}

std::size_t FindOutsideStrings(std::string_view text, char wanted) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == wanted)
            return i;
        if (text[i] == '"') {
            i = StringEnd(text, i + 1);
            if (i == std::string_view::npos)
                break;
        }
    }
    return std::string_view::npos;
}
