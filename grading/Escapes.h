#pragma once

#include "grading/FormulaOperands.h"

#include <string>
#include <string_view>

// Replaces every occurrence of the two-character escape, the first one each time and searching
// again from the start, so a replacement may form the escape anew with the character before it
// (a run of backslashes under "\\" shrinks to one). The replacement must not hold the escape.
std::string ReplaceAll(std::string_view text, std::string_view escape,
                       std::string_view replacement);

// The text of an output string as it is shown: \n a space, \t the character of code 8, \$ the
// points, \% the percentage, \^N the value of answer N, \" a quote and \\ a backslash, in this
// order, each over the whole text before the next. Any other backslash stays.
std::string ExpandEscapes(std::string_view text, const FormulaOperands& operands);
