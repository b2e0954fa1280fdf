#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// While set, RomanNumeral gives small letters. Only NumberPrefix sets it, for
// the small Roman style, and clears it before returning.
extern bool LowerRoman;

inline constexpr int NumberingStyleCount = 13;

// The prefix shown before answer option `number` (1-based) in numbering
// style `style` (0..12); empty for any other style.
std::string NumberPrefix(std::uint16_t number, int style);

// Bijective-like letter numbering over a 27-character alphabet.
std::string LetterNumber(std::uint16_t number, std::string_view letters);

std::string RomanNumeral(std::uint16_t number);
