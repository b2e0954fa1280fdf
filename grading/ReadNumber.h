#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A formula's numbers have at most four digits; a fifth digit begins a new number.
inline constexpr std::size_t MaxNumberDigits = 4;
inline constexpr std::uint16_t MaxFormulaNumber = 9999;

struct NumberRead {
    std::uint16_t Value = 0; // 0 when no digit was read
    std::size_t Digits = 0;
};

// The number at the front of the text.
NumberRead ReadNumber(std::string_view text);
