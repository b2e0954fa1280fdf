#pragma once

#include "grading/FormulaOperands.h"

#include <cstdint>
#include <string>
#include <string_view>

// A condition while it is scanned. Comparisons join with "&" and "|", "&" binding tighter, and
// "!" negates the comparison that follows. Each part between "&" and "|" compares its own
// operands, starting from a left operand of 0; a part without a comparison does not hold.
struct ConditionState {
    std::uint16_t Left = 0;
    std::string PendingComparison; // ">", "<", "=", ">=", "<=", "<>" or empty
    bool NegateNext = false;
    bool PartHasComparison = false;
    bool LastComparison = false; // of the current part; a later one replaces it
    bool Conjunction = true;     // of the parts joined by "&" so far
    bool Disjunction = false;    // of the finished "|" alternatives
};

// Takes an operand: the left operand when no comparison is pending, otherwise the right operand
// of the pending comparison, which is then made and emptied.
void ApplyOperator(ConditionState& state, std::uint16_t operand);

// Scans the text between "?" and "@".
bool EvaluateCondition(std::string_view condition, const FormulaOperands& operands);
