// The numbering styles of answer options: letters, numbers and Roman numerals.

#include "common/Numbering.h"

#include "common/Cp1251Literal.h"
#include "common/TextCodec.h"

bool LowerRoman = false;

namespace {

enum CodeTableRow { CapitalLatin = 0, SmallLatin = 1, CapitalCyrillic = 2, SmallCyrillic = 3 };

} // namespace

std::string LetterNumber(std::uint16_t number, std::string_view letters) {
    std::string result;
    unsigned n = number;
    while (n != 0) {
        result.insert(result.begin(), letters[(n - 1) % 27]);
        n /= 27;
    }
    return result;
}

std::string RomanNumeral(std::uint16_t number) {
    std::string result;
    unsigned n = number;
    result.append(n / 1000, 'M');
    n %= 1000;
    if (n / 100 == 9) {
        result += "CM";
        n -= 900;
    } else if (n / 100 == 4) {
        result += "CD";
        n -= 400;
    }
    if (n >= 500) {
        result += 'D';
        n -= 500;
    }
    result.append(n / 100, 'C');
    n %= 100;
    if (n / 10 == 9) {
        result += "XC";
        n -= 90;
    } else if (n / 10 == 4) {
        result += "XL";
        n -= 40;
    }
    if (n >= 50) {
        result += 'L';
        n -= 50;
    }
    result.append(n / 10, 'X');
    n %= 10;
    if (n == 9) {
        result += "IX";
        n -= 9;
    } else if (n == 4) {
        result += "IV";
        n -= 4;
    }
    if (n >= 5) {
        result += 'V';
        n -= 5;
    }
    result.append(n, 'I');
    if (LowerRoman)
        for (char& c : result)
            c = char(c - 'A' + 'a');
    return result;
}

std::string NumberPrefix(std::uint16_t number, int style) {
    const auto& table = CodeTable();
    switch (style) {
    case 1:
        return std::to_string(number) + ". ";
    case 2:
        return LetterNumber(number, table[CapitalCyrillic]) + ". ";
    case 3:
        return LetterNumber(number, table[SmallCyrillic]) + ". ";
    case 4:
        return LetterNumber(number, table[CapitalLatin]) + ". ";
    case 5:
        return LetterNumber(number, table[SmallLatin]) + ". ";
    case 6:
        return RomanNumeral(number) + ". ";
    case 7: {
        LowerRoman = true;
        std::string prefix = RomanNumeral(number) + ". ";
        LowerRoman = false;
        return prefix;
    }
    case 8:
        return Cp1251("· ");
    case 9:
        return "- ";
    case 10:
        return "* ";
    case 11:
        return Cp1251("• ");
    case 12:
        return Cp1251("¤ ");
    default:
        return {};
    }
}
