#pragma once

#include "FormulaOperands.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads the answer reference whose `^` stands just before `at`: `^N`, `^$N-M` or `^%N-M`, with
// spaces allowed after the `^`. Gives its value and moves `at` past it (past the `^` and its
// spaces when no digit follows, reading answer 0).
std::uint16_t ReadAnswerReference(std::string_view text, std::size_t& at,
                                  const FormulaOperands& operands);
