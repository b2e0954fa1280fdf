/*
 * Reads up to four leading decimal digits into a number: "12345" gives 1234 with Digits 4, leaving
 * the "5".
 */
#include "ReadNumber.h"

#include "FormulaCharacters.h"

NumberRead ReadNumber(std::string_view text) {
    NumberRead number;
    while (number.Digits < text.size() && number.Digits < MaxNumberDigits &&
           IsDecimalDigit(text[number.Digits])) {
        number.Value = std::uint16_t(number.Value * 10 + (text[number.Digits] - '0'));
        ++number.Digits;
    }
    return number;
}
