#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The syntax check of a grading formula, shared by both programs.
// Returns 0 for no error, 1..5 for the first error found.
std::uint8_t CheckFormula(std::string_view formula);

// The message for a check result, Windows-1251; empty for an unknown code.
std::string FormulaErrorText(std::uint8_t code);
